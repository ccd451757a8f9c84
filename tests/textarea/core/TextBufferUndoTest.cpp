// Which edits the history merges into one step, and what each step keeps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "textarea/core/TextBufferUndo.h"

namespace {

using textarea::EditKind;
using textarea::TextIndex;
using textarea::TextStorage;
using Undo = textarea::TextBufferUndo;

struct Recorded {
  TextIndex position;
  std::u16string removed;
  TextIndex inserted;
  EditKind kind;
  bool sealedBefore = false;
};

struct Step {
  TextIndex position;
  TextIndex length;
  std::u16string text;
  bool operator==(const Step&) const = default;
};

// The steps of the history, most recent first.
std::vector<Step> undoAll(Undo& undo) {
  std::vector<Step> steps;
  while (undo.canUndo()) {
    const auto step = undo.takeUndo();
    steps.push_back({step.position, step.length, step.text.view().ToUtf16()});
  }
  return steps;
}

TEST(TextBufferUndo, EditsThatContinueOneAnotherMergeIntoOneStep) {
  const struct {
    const char* name;
    std::vector<Recorded> edits;
    std::vector<Step> steps;
  } cases[] = {
      {"typing on", {{0, u"", 1, EditKind::Typing}, {1, u"", 2, EditKind::Typing}}, {{0, 3, u""}}},
      {"typing elsewhere",
       {{0, u"", 1, EditKind::Typing}, {5, u"", 1, EditKind::Typing}},
       {{5, 1, u""}, {0, 1, u""}}},
      {"typing over a selection",
       {{0, u"", 1, EditKind::Typing}, {1, u"xy", 1, EditKind::Typing}},
       {{1, 1, u"xy"}, {0, 1, u""}}},
      {"backspaces",
       {{4, u"d", 0, EditKind::DeletingBack},
        {3, u"c", 0, EditKind::DeletingBack},
        {1, u"ab", 0, EditKind::DeletingBack}},
       {{1, 0, u"abcd"}}},
      {"deletes forward",
       {{2, u"c", 0, EditKind::DeletingForward}, {2, u"de", 0, EditKind::DeletingForward}},
       {{2, 0, u"cde"}}},
      {"backspace then delete",
       {{4, u"d", 0, EditKind::DeletingBack}, {3, u"e", 0, EditKind::DeletingForward}},
       {{3, 0, u"e"}, {4, 0, u"d"}}},
      {"other edits stay apart",
       {{0, u"", 1, EditKind::Other}, {1, u"", 1, EditKind::Other}},
       {{1, 1, u""}, {0, 1, u""}}},
      {"a sealed history",
       {{0, u"", 1, EditKind::Typing}, {1, u"", 1, EditKind::Typing, true}},
       {{1, 1, u""}, {0, 1, u""}}},
  };
  for (const auto& [name, edits, steps] : cases) {
    SCOPED_TRACE(name);
    Undo undo;
    for (const Recorded& edit : edits) {
      if (edit.sealedBefore) undo.seal();
      undo.record(edit.position, TextStorage(edit.removed), edit.inserted, edit.kind, 0, 0);
    }
    EXPECT_EQ(undoAll(undo), steps);
  }
}

TEST(TextBufferUndo, UndoingStopsMergingAndANewEditClearsRedo) {
  Undo undo;
  undo.record(0, TextStorage(u""), 1, EditKind::Typing, 0, 0);
  auto step = undo.takeUndo();
  undo.pushRedo({step.position, 0, TextStorage(u"a"), 1, 1});
  EXPECT_TRUE(undo.canRedo());
  undo.pushUndo(undo.takeRedo());
  undo.record(1, TextStorage(u""), 1, EditKind::Typing, 1, 1);
  EXPECT_EQ(undoAll(undo), (std::vector<Step>{{1, 1, u""}, {0, 0, u"a"}}));

  undo.record(0, TextStorage(u""), 1, EditKind::Typing, 0, 0);
  undo.pushRedo({0, 0, TextStorage(u"b"), 0, 0});
  undo.record(1, TextStorage(u""), 1, EditKind::Typing, 0, 0);
  EXPECT_FALSE(undo.canRedo());
}

TEST(TextBufferUndo, KeepsTheLastHundredSteps) {
  Undo undo;
  for (TextIndex i = 0; i < 150; ++i) undo.record(i, TextStorage(u""), 1, EditKind::Other, i, i);
  const std::vector<Step> steps = undoAll(undo);
  ASSERT_EQ(steps.size(), 100u);
  EXPECT_EQ(steps.front().position, 149);
  EXPECT_EQ(steps.back().position, 50);
}

TEST(TextBufferUndo, AStepRestoresTheSelectionItWasMadeWith) {
  Undo undo;
  undo.record(2, TextStorage(u"cd"), 0, EditKind::Other, 4, 2);
  const auto step = undo.takeUndo();
  EXPECT_EQ(step.cursor, 4);
  EXPECT_EQ(step.anchor, 2);
}

}  // namespace
