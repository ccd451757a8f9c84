// A save ended at each of its steps in turn, by a second process that is
// ended there as a crash or a kill would end it, over an earlier temp.png
// and over none. The loop and what it checks are the same on every system;
// each system's file test gives the way to run and end such a save, and
// the rule of its road for the file an end may leave.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include "platform/AtomicFile.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/PatternBytes.h"
#include "tests/support/SaveNames.h"

namespace test {

enum class SaveEnd { kEnded, kCompleted, kFailed };

struct EndedSaves {
  // Runs, in a second process, the save of EndedSaveBytes() to `path`,
  // ended before its step `step` (from 1), or completed when it has fewer.
  std::function<SaveEnd(const std::string& path, int step)> save_ended_before;
  // Whether the file an end left beside temp.png may hold `content`;
  // `earlier` when temp.png existed before the save.
  std::function<bool(const std::string& content, bool earlier)> may_leave;
};

struct EndedSavesSeen {
  int steps = 0;           // the steps the save took
  int leaving_a_file = 0;  // the ends that left a file beside temp.png
};

// Ends the save before step 1, 2, ... until it completes. After each end
// temp.png is the earlier file, whole, or there is none; beside it is at
// most one file, of a save's hidden form, whose content the road allows;
// and the next save leaves temp.png alone.
inline EndedSavesSeen EndASaveAtEveryStep(const FileSandbox& folder, bool earlier,
                                          const EndedSaves& road) {
  const std::string older = PatternBytes(1 << 20, 13), newer = EndedSaveBytes();
  const std::string temp_png = folder.Path("temp.png");
  const auto save = [&](const std::string& content) {
    platform::WriteFileAtomically(temp_png, reinterpret_cast<const std::uint8_t*>(content.data()),
                                  static_cast<std::int64_t>(content.size()));
  };
  const std::set<std::string> only_temp_png{"temp.png"};
  EndedSavesSeen seen;
  for (int step = 1;; ++step) {
    if (step == 100) {
      ADD_FAILURE() << "the save never completed";
      return seen;
    }
    const std::string context = "ended before step " + std::to_string(step) +
                                (earlier ? ", an earlier file" : ", no file yet");
    std::filesystem::remove(temp_png);
    if (earlier) folder.Put("temp.png", older);
    const SaveEnd end = road.save_ended_before(temp_png, step);
    if (end == SaveEnd::kCompleted) {
      EXPECT_TRUE(folder.Get("temp.png") == newer) << context;
      EXPECT_EQ(folder.Entries(), only_temp_png) << context;
      seen.steps = step - 1;
      return seen;
    }
    if (end != SaveEnd::kEnded) {
      ADD_FAILURE() << context << ": the save failed";
      return seen;
    }
    if (earlier) {
      EXPECT_TRUE(folder.Get("temp.png") == older) << context;
    } else {
      EXPECT_FALSE(std::filesystem::exists(temp_png)) << context;
    }
    std::set<std::string> left = folder.Entries();
    left.erase("temp.png");
    EXPECT_LE(left.size(), 1u) << context;
    for (const std::string& name : left) {
      EXPECT_TRUE(IsSaveSibling(name)) << context << ": " << name;
      const std::string content = folder.Get(name);
      EXPECT_TRUE(road.may_leave(content, earlier))
          << context << ": " << content.size() << " bytes left";
    }
    if (!left.empty()) ++seen.leaving_a_file;

    save(older);
    EXPECT_TRUE(folder.Get("temp.png") == older) << context << ", then saved again";
    EXPECT_EQ(folder.Entries(), only_temp_png) << context << ", then saved again";
  }
}

}  // namespace test
