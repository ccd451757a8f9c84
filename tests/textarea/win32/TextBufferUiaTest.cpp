// The Win32 text area as a UI Automation client in its process sees it:
// through the system's uiautomationcore.dll where it answers (the element
// from the window's handle, its properties, the Value pattern's, the events
// the area raises), and the Text pattern's ranges through the provider the
// element hands out.
#include <windows.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "textarea/win32/TextBufferAccessible.h"
#include "textarea/win32/TextBufferUia.h"
#include "textarea/win32/TextBufferUiaRange.h"
#include "textarea/win32/TextBufferWindow.h"

namespace {

using namespace textarea::uia;
using textarea::TextBufferWindow;

DECLARE_HANDLE(HUIANODE);
DECLARE_HANDLE(HUIAEVENT);

// The client side of uiautomationcore.dll, as UIAutomationCoreApi.h
// declares it.
struct UiaCondition {
  int type;  // ConditionType_True is 0
};
struct UiaCacheRequest {
  UiaCondition* viewCondition;
  int scope;
  PROPERTYID* properties;
  int propertyCount;
  PATTERNID* patterns;
  int patternCount;
  int elementMode;
};
struct UiaEventArgs {
  int type;
  int eventId;
};
using EventCallback = void WINAPI(UiaEventArgs*, SAFEARRAY*, BSTR);

struct Client {
  HRESULT(WINAPI* nodeFromHandle)(HWND, HUIANODE*);
  HRESULT(WINAPI* getPropertyValue)(HUIANODE, PROPERTYID, VARIANT*);
  BOOL(WINAPI* nodeRelease)(HUIANODE);
  HRESULT(WINAPI* addEvent)
  (HUIANODE, EVENTID, EventCallback*, int, PROPERTYID*, int, UiaCacheRequest*, HUIAEVENT*);
  HRESULT(WINAPI* removeEvent)(HUIAEVENT);

  static const Client& get() {
    static const Client client = [] {
      HMODULE library = LoadLibraryW(L"uiautomationcore.dll");
      Client c{};
      const auto find = [library](const char* name, auto* function) {
        *function = reinterpret_cast<std::remove_reference_t<decltype(*function)>>(
            reinterpret_cast<void*>(GetProcAddress(library, name)));
      };
      find("UiaNodeFromHandle", &c.nodeFromHandle);
      find("UiaGetPropertyValue", &c.getPropertyValue);
      find("UiaNodeRelease", &c.nodeRelease);
      find("UiaAddEvent", &c.addEvent);
      find("UiaRemoveEvent", &c.removeEvent);
      return c;
    }();
    return client;
  }
};

std::wstring textOf(BSTR text) {
  std::wstring read(text, SysStringLen(text));
  SysFreeString(text);
  return read;
}

class TextBufferUiaTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    TextBufferWindow::registerClass();
    textarea::TextBufferAccessible::install();
    parent_ = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 30, 400, 300,
                              nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(parent_, nullptr);
    window_ = CreateWindowExW(0, TextBufferWindow::kClassName, L"",
                              WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL, 10, 20, 200, 100,
                              parent_, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(window_, nullptr);
    area_ = TextBufferWindow::of(window_);
    area_->setAccessibleName(u"Notes", u"What to remember");
    const Client& client = Client::get();
    ASSERT_NE(client.nodeFromHandle, nullptr) << "no UI Automation client in this system";
  }
  void TearDown() override {
    if (node_ != nullptr) Client::get().nodeRelease(node_);
    DestroyWindow(parent_);
    CoUninitialize();
  }

  void setText(const std::wstring& text) {
    SendMessageW(window_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  HUIANODE node() {
    if (node_ == nullptr) {
      EXPECT_EQ(Client::get().nodeFromHandle(window_, &node_), S_OK);
    }
    return node_;
  }
  VARIANT property(PROPERTYID id) {
    VARIANT value{};
    EXPECT_EQ(Client::get().getPropertyValue(node(), id, &value), S_OK) << id;
    return value;
  }

  // The element the area hands out, and its Text pattern.
  ITextProvider2* text() {
    IRawElementProviderSimple* element = new textarea::TextBufferUia(window_);
    IUnknown* pattern = nullptr;
    EXPECT_EQ(element->GetPatternProvider(UIA_TextPatternId, &pattern), S_OK);
    element->Release();
    ITextProvider2* provider = nullptr;
    EXPECT_EQ(
        pattern->QueryInterface(__uuidof(ITextProvider2), reinterpret_cast<void**>(&provider)),
        S_OK);
    pattern->Release();
    return provider;
  }

  HWND parent_ = nullptr;
  HWND window_ = nullptr;
  TextBufferWindow* area_ = nullptr;
  HUIANODE node_ = nullptr;
};

// What Wine 8's client answers: the element found from the handle through
// WM_GETOBJECT, and the properties the provider gives itself. (It answers
// no pattern's property, no pattern and no event yet: see below.)
TEST_F(TextBufferUiaTest, TheSystemFindsAnEditByTheWindowsHandle) {
  setText(L"caf\x00E9 \x4E2D");
  VARIANT type = property(UIA_ControlTypePropertyId);
  ASSERT_EQ(type.vt, VT_I4);
  EXPECT_EQ(type.lVal, kEditControlType);
  VARIANT name = property(UIA_NamePropertyId);
  ASSERT_EQ(name.vt, VT_BSTR);
  EXPECT_EQ(textOf(name.bstrVal), L"Notes") << "its own name, never its window text";
  VARIANT help = property(UIA_HelpTextPropertyId);
  ASSERT_EQ(help.vt, VT_BSTR);
  EXPECT_EQ(textOf(help.bstrVal), L"What to remember");
  VARIANT focusable = property(UIA_IsKeyboardFocusablePropertyId);
  ASSERT_EQ(focusable.vt, VT_BOOL);
  EXPECT_EQ(focusable.boolVal, VARIANT_TRUE);
  VARIANT focused = property(UIA_HasKeyboardFocusPropertyId);
  ASSERT_EQ(focused.vt, VT_BOOL);
  EXPECT_EQ(focused.boolVal, GetFocus() == window_ ? VARIANT_TRUE : VARIANT_FALSE);
}

TEST_F(TextBufferUiaTest, TheValueIsTheTextAndSetsItAsOneUndoableEdit) {
  setText(L"caf\x00E9 \x4E2D");
  IRawElementProviderSimple* element = new textarea::TextBufferUia(window_);
  IUnknown* pattern = nullptr;
  ASSERT_EQ(element->GetPatternProvider(UIA_ValuePatternId, &pattern), S_OK);
  IValueProvider* value = nullptr;
  ASSERT_EQ(pattern->QueryInterface(__uuidof(IValueProvider), reinterpret_cast<void**>(&value)),
            S_OK);
  pattern->Release();
  BSTR read = nullptr;
  ASSERT_EQ(value->get_Value(&read), S_OK);
  EXPECT_EQ(textOf(read), L"caf\x00E9 \x4E2D");
  EXPECT_EQ(value->SetValue(L"new text"), S_OK);
  BSTR set = nullptr;
  value->get_Value(&set);
  EXPECT_EQ(textOf(set), L"new text");
  SendMessageW(window_, EM_UNDO, 0, 0);
  EXPECT_EQ(area_->document().text(), textarea::TextView(u"caf\u00E9 \u4E2D")) << "one undo step";

  BOOL readOnly = TRUE;
  EXPECT_EQ(value->get_IsReadOnly(&readOnly), S_OK);
  EXPECT_FALSE(readOnly);
  SendMessageW(window_, EM_SETREADONLY, TRUE, 0);
  value->get_IsReadOnly(&readOnly);
  EXPECT_TRUE(readOnly);
  EXPECT_EQ(value->SetValue(L"refused"), kElementNotEnabled);

  DestroyWindow(window_);
  EXPECT_EQ(value->get_Value(&read), kElementNotAvailable);
  value->Release();
  element->Release();
}

// A range's text, and its start and end against the document's start.
struct Read {
  std::wstring text;
  int start;
  int end;
  bool operator==(const Read&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Read& read) {
  return out << '[' << read.start << ", " << read.end << ") \""
             << std::string(read.text.begin(), read.text.end()) << '"';
}

class TextBufferUiaRangeTest : public TextBufferUiaTest {
 protected:
  void SetUp() override {
    TextBufferUiaTest::SetUp();
    provider_ = text();
  }
  void TearDown() override {
    provider_->Release();
    TextBufferUiaTest::TearDown();
  }
  Read read(ITextRangeProvider* range) {
    BSTR text = nullptr;
    EXPECT_EQ(range->GetText(-1, &text), S_OK);
    return {textOf(text), offset(range, TextPatternRangeEndpoint_Start),
            offset(range, TextPatternRangeEndpoint_End)};
  }
  // The whole text as it is now.
  ITextRangeProvider* document() {
    ITextRangeProvider* range = nullptr;
    EXPECT_EQ(provider_->get_DocumentRange(&range), S_OK);
    return range;
  }
  // The code units before an endpoint, counted by the text before it.
  int offset(ITextRangeProvider* range, TextPatternRangeEndpoint which) {
    ITextRangeProvider* before = document();
    before->MoveEndpointByRange(TextPatternRangeEndpoint_End, range, which);
    BSTR text = nullptr;
    before->GetText(-1, &text);
    before->Release();
    return static_cast<int>(textOf(text).size());
  }
  ITextRangeProvider* caret(int position) {
    SendMessageW(window_, EM_SETSEL, position, position);
    ITextRangeProvider* range = nullptr;
    BOOL active = FALSE;
    EXPECT_EQ(provider_->GetCaretRange(&active, &range), S_OK);
    return range;
  }

  ITextProvider2* provider_ = nullptr;
};

TEST_F(TextBufferUiaRangeTest, RangesMoveByTheAreasCharactersWordsAndParagraphs) {
  setText(L"one two\r\n\xD83D\xDE00x  end");
  ITextRangeProvider* whole = document();
  EXPECT_EQ(read(whole), (Read{L"one two\r\n\xD83D\xDE00x  end", 0, 17}));
  BSTR part = nullptr;
  whole->GetText(5, &part);
  EXPECT_EQ(textOf(part), L"one t");
  whole->Release();

  struct Case {
    TextUnit unit;
    int from;
    int count;
    int moved;
    Read unit_there;
  };
  // Move takes the unit at the range's start, moves by whole units and
  // holds one; a CR LF and a surrogate pair are one character each.
  const Case cases[] = {
      {TextUnit_Character, 0, 1, 1, {L"n", 1, 2}},
      {TextUnit_Character, 6, 1, 1, {L"\r\n", 7, 9}},
      {TextUnit_Character, 6, 2, 2, {L"\xD83D\xDE00", 9, 11}},
      {TextUnit_Character, 11, -2, -2, {L"\r\n", 7, 9}},
      {TextUnit_Word, 0, 1, 1, {L"two\r\n", 4, 9}},
      {TextUnit_Word, 5, 1, 1, {L"\xD83D\xDE00x  ", 9, 14}},
      {TextUnit_Word, 16, -1, -1, {L"\xD83D\xDE00x  ", 9, 14}},
      {TextUnit_Word, 14, 5, 0, {L"end", 14, 17}},  // no unit starts at the end
      {TextUnit_Paragraph, 2, 1, 1, {L"\xD83D\xDE00x  end", 9, 17}},
      {TextUnit_Paragraph, 12, -1, -1, {L"one two\r\n", 0, 9}},
      {TextUnit_Document, 5, 1, 0, {L"one two\r\n\xD83D\xDE00x  end", 0, 17}},
  };
  for (const Case& c : cases) {
    ITextRangeProvider* range = caret(c.from);
    range->ExpandToEnclosingUnit(c.unit);
    int moved = 99;
    ASSERT_EQ(range->Move(c.unit, c.count, &moved), S_OK);
    EXPECT_EQ(moved, c.moved) << c.unit << " from " << c.from;
    EXPECT_EQ(read(range), c.unit_there) << c.unit << " from " << c.from;
    range->Release();
  }

  // A caret's range moves as the caret does, onto the end too.
  ITextRangeProvider* range = caret(15);
  int moved = 0;
  range->Move(TextUnit_Character, 5, &moved);
  EXPECT_EQ(moved, 2);
  EXPECT_EQ(read(range), (Read{L"", 17, 17}));
  range->MoveEndpointByUnit(TextPatternRangeEndpoint_Start, TextUnit_Word, -2, &moved);
  EXPECT_EQ(moved, -2);
  EXPECT_EQ(read(range), (Read{L"\xD83D\xDE00x  end", 9, 17}));
  range->MoveEndpointByUnit(TextPatternRangeEndpoint_End, TextUnit_Character, -10, &moved);
  EXPECT_EQ(moved, -10);
  EXPECT_EQ(read(range), (Read{L"", 5, 5})) << "the start goes with an end moved past it";
  range->Release();
}

TEST_F(TextBufferUiaRangeTest, ALineIsARowAsTheAreaShowsIt) {
  // Wrapped at the area's width: rows of one long line.
  std::wstring line(300, L'W');
  setText(line + L"\r\nlast");
  const auto& layout = area_->view().layout();
  ASSERT_GT(layout.rowCount(), 3);
  const int second = static_cast<int>(layout.rowStart(1));
  ITextRangeProvider* range = caret(second + 1);
  range->ExpandToEnclosingUnit(TextUnit_Line);
  EXPECT_EQ(read(range).start, second);
  EXPECT_EQ(read(range).end, static_cast<int>(layout.rowStart(2)));
  int moved = 0;
  range->Move(TextUnit_Line, 100, &moved);
  EXPECT_EQ(read(range).text, L"last") << "the last row, after " << moved;
  range->Move(TextUnit_Line, -1, &moved);
  EXPECT_EQ(moved, -1);
  EXPECT_EQ(read(range).end, 302) << "the last row of the long line, with its break";
  range->Release();
}

TEST_F(TextBufferUiaRangeTest, TheSelectionAndTheCaretAreRangesAndARangeSelects) {
  setText(L"alpha beta gamma");
  SendMessageW(window_, EM_SETSEL, 6, 10);
  SAFEARRAY* selection = nullptr;
  ASSERT_EQ(provider_->GetSelection(&selection), S_OK);
  LONG last = -1;
  SafeArrayGetUBound(selection, 1, &last);
  ASSERT_EQ(last, 0);
  ITextRangeProvider* selected = nullptr;
  LONG first = 0;
  IUnknown* item = nullptr;
  SafeArrayGetElement(selection, &first, &item);
  item->QueryInterface(__uuidof(ITextRangeProvider), reinterpret_cast<void**>(&selected));
  item->Release();
  SafeArrayDestroy(selection);
  EXPECT_EQ(read(selected), (Read{L"beta", 6, 10}));

  ITextRangeProvider* whole = document();
  ITextRangeProvider* found = nullptr;
  ASSERT_EQ(whole->FindText(SysAllocString(L"GAMMA"), FALSE, TRUE, &found), S_OK);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(read(found), (Read{L"gamma", 11, 16}));
  ITextRangeProvider* none = nullptr;
  whole->FindText(SysAllocString(L"GAMMA"), FALSE, FALSE, &none);
  EXPECT_EQ(none, nullptr) << "case kept";
  ITextRangeProvider* back = nullptr;
  whole->FindText(SysAllocString(L"a"), TRUE, FALSE, &back);
  EXPECT_EQ(read(back).start, 15) << "the last one, looked for backwards";
  back->Release();
  whole->Release();
  ASSERT_EQ(found->Select(), S_OK);
  DWORD start = 0, end = 0;
  SendMessageW(window_, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
               reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 11u);
  EXPECT_EQ(end, 16u);
  BOOL same = FALSE;
  ITextRangeProvider* caretNow = nullptr;
  BOOL active = FALSE;
  provider_->GetCaretRange(&active, &caretNow);
  int order = 0;
  caretNow->CompareEndpoints(TextPatternRangeEndpoint_Start, found, TextPatternRangeEndpoint_End,
                             &order);
  EXPECT_EQ(order, 0) << "the caret at the selection's end";
  selected->Compare(found, &same);
  EXPECT_FALSE(same);
  EXPECT_EQ(found->AddToSelection(), kInvalidOperation) << "one selection only";
  caretNow->Release();
  found->Release();
  selected->Release();
}

TEST_F(TextBufferUiaRangeTest, RectanglesAreTheRowsOnScreenAndAPointFindsItsCharacter) {
  setText(L"first\r\nsecond\r\nthird");
  ITextRangeProvider* range = caret(2);
  int moved = 0;
  range->MoveEndpointByUnit(TextPatternRangeEndpoint_End, TextUnit_Word, 2, &moved);
  SAFEARRAY* boxes = nullptr;
  ASSERT_EQ(range->GetBoundingRectangles(&boxes), S_OK);
  LONG last = -1;
  SafeArrayGetUBound(boxes, 1, &last);
  ASSERT_EQ(last, 7) << "two rows, four numbers each";
  double* numbers = nullptr;
  SafeArrayAccessData(boxes, reinterpret_cast<void**>(&numbers));
  POINT origin{0, 0};
  ClientToScreen(window_, &origin);
  const auto pointOf = [&](textarea::TextIndex row, textarea::TextIndex position) {
    const textarea::Rect caret = area_->view().caretRect(row, position);
    return POINT{caret.left, caret.top};
  };
  const POINT second = pointOf(1, 7);
  EXPECT_DOUBLE_EQ(numbers[0], origin.x + pointOf(0, 2).x);
  EXPECT_DOUBLE_EQ(numbers[1], origin.y + pointOf(0, 2).y);
  EXPECT_DOUBLE_EQ(numbers[3], area_->view().caretRect(0, 2).height);
  EXPECT_DOUBLE_EQ(numbers[4], origin.x + second.x);
  EXPECT_DOUBLE_EQ(numbers[5], origin.y + second.y);
  EXPECT_GT(numbers[6], 0);
  const UiaPoint inside{origin.x + pointOf(1, 8).x + 1.0, numbers[5] + numbers[7] / 2};
  SafeArrayUnaccessData(boxes);
  SafeArrayDestroy(boxes);

  ITextRangeProvider* at = nullptr;
  ASSERT_EQ(provider_->RangeFromPoint(inside, &at), S_OK);
  EXPECT_EQ(read(at).start, 8) << "in \"second\", one character in";
  at->Release();
  range->Release();

  SAFEARRAY* visible = nullptr;
  ASSERT_EQ(provider_->GetVisibleRanges(&visible), S_OK);
  LONG index = 0;
  IUnknown* item = nullptr;
  SafeArrayGetElement(visible, &index, &item);
  ITextRangeProvider* shown = nullptr;
  item->QueryInterface(__uuidof(ITextRangeProvider), reinterpret_cast<void**>(&shown));
  item->Release();
  SafeArrayDestroy(visible);
  EXPECT_EQ(read(shown).text, L"first\r\nsecond\r\nthird") << "all of it fits";
  shown->Release();
}

// Ranges are positions: a text of millions of characters without a space
// hands out its units in pieces of the reach, never the whole line.
TEST_F(TextBufferUiaRangeTest, ALongWordComesInPiecesOfTheReach) {
  const std::wstring line(3'000'000, L'Q');
  setText(line);
  ITextRangeProvider* range = caret(1'500'000);
  range->ExpandToEnclosingUnit(TextUnit_Word);
  const Read piece = read(range);
  EXPECT_LE(piece.end - piece.start, 2 * textarea::TextBufferUiaRange::kUnitReach);
  EXPECT_LE(piece.start, 1'500'000);
  EXPECT_GT(piece.end, 1'500'000);
  int moved = 0;
  range->Move(TextUnit_Word, 1, &moved);
  EXPECT_EQ(moved, 1);
  EXPECT_EQ(read(range).start, piece.end);
  range->ExpandToEnclosingUnit(TextUnit_Paragraph);
  EXPECT_LE(read(range).end - read(range).start, 2 * textarea::TextBufferUiaRange::kUnitReach);
  range->Release();
}

// What the area tells UI Automation, recorded in place of the library's
// functions, which still get every call.
struct Recorder {
  static inline const Core* real = nullptr;
  static inline std::vector<EVENTID> events;
  static inline std::vector<HWND> released;
  static HRESULT WINAPI raise(IRawElementProviderSimple* element, EVENTID id) {
    events.push_back(id);
    return real->raiseAutomationEvent(element, id);
  }
  static BOOL WINAPI listening() { return TRUE; }
  static LRESULT WINAPI answer(HWND window, WPARAM wParam, LPARAM lParam,
                               IRawElementProviderSimple* element) {
    if (element == nullptr) released.push_back(window);
    return real->returnRawElementProvider(window, wParam, lParam, element);
  }
};

TEST_F(TextBufferUiaTest, EditsAndSelectionsAreToldToListeningClients) {
  property(UIA_ControlTypePropertyId);  // a client has asked
  Recorder::real = load();
  ASSERT_NE(Recorder::real, nullptr);
  Core recording = *Recorder::real;
  recording.raiseAutomationEvent = &Recorder::raise;
  recording.clientsAreListening = &Recorder::listening;
  recording.returnRawElementProvider = &Recorder::answer;
  use(&recording);
  Recorder::events.clear();

  SendMessageW(window_, WM_CHAR, L'x', 0);
  EXPECT_EQ(Recorder::events,
            (std::vector<EVENTID>{kTextChangedEvent, kTextSelectionChangedEvent}));
  Recorder::events.clear();
  SendMessageW(window_, EM_SETSEL, 0, 1);
  EXPECT_EQ(Recorder::events, (std::vector<EVENTID>{kTextSelectionChangedEvent}));
  Recorder::events.clear();
  // As a conversion edits: through the document.
  area_->document().append(textarea::TextStorage(std::u16string(u"more")));
  EXPECT_EQ(Recorder::events,
            (std::vector<EVENTID>{kTextChangedEvent, kTextSelectionChangedEvent}));

  DestroyWindow(window_);
  EXPECT_EQ(Recorder::released, (std::vector<HWND>{window_})) << "the system lets go of it";
  use(Recorder::real);
}

}  // namespace
