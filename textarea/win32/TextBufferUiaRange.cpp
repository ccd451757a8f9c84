#include "textarea/win32/TextBufferUiaRange.h"

#include <algorithm>
#include <climits>

#include "textarea/win32/TextBufferUia.h"
#include "textarea/win32/TextBufferWindow.h"

namespace textarea {
namespace {

// Asked of a range handed back by a client, to know it for one of ours.
const GUID kOwnRange = {
    0x8fb3e7f2, 0x890d, 0x4564, {0x9d, 0x32, 0x29, 0x16, 0xae, 0xab, 0x2b, 0x6c}};

TextIndex sizeOf(TextView text) { return static_cast<TextIndex>(text.size()); }

// Where the units of one kind start and end in an area's text, by the
// text area's own rules.
class Units {
 public:
  Units(TextBufferWindow& area, uia::TextUnit unit)
      : area_(area), text_(area.document().text()), unit_(unit) {}

  // The next unit's start after `position`, or the end of the text.
  TextIndex next(TextIndex position) const {
    const TextIndex size = sizeOf(text_);
    if (position >= size) return size;
    switch (unit_) {
      case uia::TextUnit_Character:
        return nextPosition(text_, position);
      case uia::TextUnit_Word: {
        const TextIndex step = nextWord(text_.substr(position, kReach), 0);
        return snap(text_, position + step);
      }
      case uia::TextUnit_Line: {
        const TextBufferLayout& layout = area_.view().layout();
        const TextIndex row = layout.rowOf(position, false);
        const TextIndex following = layout.rowStart(row + 1);
        return following > layout.rowStart(row) ? following : size;
      }
      case uia::TextUnit_Paragraph:
        return paragraphAt(text_, position, kReach).second;
      default:
        return size;
    }
  }

  // The start of the unit before the one that holds `position`, or of the
  // one that holds it where `position` is inside it.
  TextIndex previous(TextIndex position) const {
    if (position <= 0) return 0;
    switch (unit_) {
      case uia::TextUnit_Character:
        return previousPosition(text_, position);
      case uia::TextUnit_Word: {
        const TextIndex first = std::max<TextIndex>(0, position - kReach);
        return snap(text_,
                    first + previousWord(text_.substr(first, position - first), position - first));
      }
      case uia::TextUnit_Line: {
        const TextBufferLayout& layout = area_.view().layout();
        const TextIndex row = layout.rowOf(position, false);
        const TextIndex start = layout.rowStart(row);
        if (start < position) return start;
        return row > 0 ? layout.rowStart(row - 1) : 0;
      }
      case uia::TextUnit_Paragraph:
        return paragraphAt(text_, position - 1, kReach).first;
      default:
        return 0;
    }
  }

  // The start of the unit that holds `position`; at the end of the text,
  // of the last unit.
  TextIndex startOf(TextIndex position) const {
    if (unit_ == uia::TextUnit_Line)
      return area_.view().layout().rowStart(area_.view().layout().rowOf(position, false));
    if (position >= sizeOf(text_)) return previous(sizeOf(text_));
    return previous(next(position));
  }

 private:
  static constexpr TextIndex kReach = TextBufferUiaRange::kUnitReach;

  TextBufferWindow& area_;
  TextView text_;
  uia::TextUnit unit_;
};

// A format, a page and the document are one unit, the whole text: plain
// text has one format and the area no pages.
uia::TextUnit supported(uia::TextUnit unit) {
  switch (unit) {
    case uia::TextUnit_Character:
    case uia::TextUnit_Word:
    case uia::TextUnit_Line:
    case uia::TextUnit_Paragraph:
      return unit;
    default:
      return uia::TextUnit_Document;
  }
}

char16_t folded(char16_t unit) {
  return static_cast<char16_t>(reinterpret_cast<ULONG_PTR>(
      CharUpperW(reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(unit)))));
}

}  // namespace

TextBufferUiaRange* TextBufferUiaRange::make(HWND window, TextIndex start, TextIndex end) {
  return new TextBufferUiaRange(window, start, end);
}

TextBufferUiaRange::TextBufferUiaRange(HWND window, TextIndex start, TextIndex end)
    : window_(window), start_(start), end_(end) {}

TextBufferWindow* TextBufferUiaRange::area() {
  TextBufferWindow* area = TextBufferWindow::of(window_);
  if (area == nullptr) return nullptr;
  const TextView text = area->document().text();
  start_ = snap(text, start_);
  end_ = std::max(start_, snap(text, end_));
  return area;
}

TextBufferUiaRange* TextBufferUiaRange::sameArea(uia::ITextRangeProvider* range) const {
  TextBufferUiaRange* own = nullptr;
  if (range == nullptr ||
      FAILED(range->QueryInterface(kOwnRange, reinterpret_cast<void**>(&own)))) {
    return nullptr;
  }
  own->Release();
  return own->window_ == window_ ? own : nullptr;
}

void* TextBufferUiaRange::interfaceFor(REFIID id) {
  if (id == __uuidof(IUnknown) || id == __uuidof(uia::ITextRangeProvider) || id == kOwnRange) {
    return static_cast<uia::ITextRangeProvider*>(this);
  }
  return nullptr;
}

HRESULT TextBufferUiaRange::Clone(uia::ITextRangeProvider** result) {
  if (result == nullptr) return E_POINTER;
  *result = make(window_, start_, end_);
  return S_OK;
}

HRESULT TextBufferUiaRange::Compare(uia::ITextRangeProvider* range, BOOL* result) {
  if (result == nullptr) return E_POINTER;
  if (area() == nullptr) return uia::kElementNotAvailable;
  TextBufferUiaRange* other = sameArea(range);
  if (other == nullptr) return E_INVALIDARG;
  other->area();
  *result = other->start_ == start_ && other->end_ == end_;
  return S_OK;
}

HRESULT TextBufferUiaRange::CompareEndpoints(uia::TextPatternRangeEndpoint which,
                                             uia::ITextRangeProvider* target,
                                             uia::TextPatternRangeEndpoint targetEndpoint,
                                             int* result) {
  if (result == nullptr) return E_POINTER;
  if (area() == nullptr) return uia::kElementNotAvailable;
  TextBufferUiaRange* other = sameArea(target);
  if (other == nullptr) return E_INVALIDARG;
  other->area();
  const TextIndex mine = endpoint(which);
  const TextIndex theirs = other->endpoint(targetEndpoint);
  *result = mine < theirs ? -1 : mine > theirs ? 1 : 0;
  return S_OK;
}

HRESULT TextBufferUiaRange::ExpandToEnclosingUnit(uia::TextUnit unit) {
  TextBufferWindow* area = this->area();
  if (area == nullptr) return uia::kElementNotAvailable;
  const Units units(*area, supported(unit));
  start_ = units.startOf(start_);
  end_ = units.next(start_);
  return S_OK;
}

HRESULT TextBufferUiaRange::FindAttribute(TEXTATTRIBUTEID attribute, VARIANT value, BOOL,
                                          uia::ITextRangeProvider** result) {
  if (result == nullptr) return E_POINTER;
  *result = nullptr;
  TextBufferWindow* area = this->area();
  if (area == nullptr) return uia::kElementNotAvailable;
  // The whole text shares every attribute: the range itself has the value
  // asked for, or no part of it has.
  if (attribute == uia::kIsReadOnlyAttribute && value.vt == VT_BOOL &&
      (value.boolVal != VARIANT_FALSE) == area->isReadOnly()) {
    *result = make(window_, start_, end_);
  }
  return S_OK;
}

HRESULT TextBufferUiaRange::FindText(BSTR text, BOOL backward, BOOL ignoreCase,
                                     uia::ITextRangeProvider** result) {
  if (result == nullptr) return E_POINTER;
  *result = nullptr;
  TextBufferWindow* area = this->area();
  if (area == nullptr) return uia::kElementNotAvailable;
  const auto length = static_cast<TextIndex>(SysStringLen(text));
  if (length == 0) return E_INVALIDARG;
  const TextView haystack = area->document().text();
  const auto same = [&](char16_t a, char16_t b) {
    return a == b || (ignoreCase && folded(a) == folded(b));
  };
  const auto matchesAt = [&](TextIndex at) {
    for (TextIndex i = 0; i < length; ++i) {
      if (!same(haystack[at + i], static_cast<char16_t>(text[i]))) return false;
    }
    return true;
  };
  const TextIndex last = end_ - length;
  for (TextIndex i = 0; i <= last - start_; ++i) {
    const TextIndex at = backward ? last - i : start_ + i;
    if (matchesAt(at)) {
      *result = make(window_, at, at + length);
      break;
    }
  }
  return S_OK;
}

HRESULT TextBufferUiaRange::GetAttributeValue(TEXTATTRIBUTEID attribute, VARIANT* result) {
  if (result == nullptr) return E_POINTER;
  VariantInit(result);
  TextBufferWindow* area = this->area();
  if (area == nullptr) return uia::kElementNotAvailable;
  if (attribute == uia::kIsReadOnlyAttribute) {
    result->vt = VT_BOOL;
    result->boolVal = area->isReadOnly() ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  const uia::Core* core = uia::loaded();
  if (core == nullptr) return E_FAIL;
  result->vt = VT_UNKNOWN;
  return core->getReservedNotSupportedValue(&result->punkVal);
}

HRESULT TextBufferUiaRange::GetBoundingRectangles(SAFEARRAY** result) {
  if (result == nullptr) return E_POINTER;
  *result = nullptr;
  TextBufferWindow* area = this->area();
  if (area == nullptr) return uia::kElementNotAvailable;
  const TextBufferLayout& layout = area->view().layout();
  RECT client;
  GetClientRect(window_, &client);
  POINT origin{0, 0};
  ClientToScreen(window_, &origin);
  // One rectangle for each row of the range that the area shows, clipped
  // to it; a caret's range has one of no width.
  const TextIndex top = area->view().topRow();
  const TextIndex first = std::max(top, layout.rowOf(start_, false));
  const TextIndex last =
      std::min<TextIndex>(top + area->view().visibleRows() - 1, layout.rowOf(end_, start_ != end_));
  std::vector<double> boxes;
  for (TextIndex row = first; row <= last; ++row) {
    const TextIndex from = std::max(start_, layout.rowStart(row));
    const TextIndex to = std::min(end_, layout.rowEnd(row));
    if (from > to || (from == to && start_ != end_)) continue;
    const Rect start = area->view().caretRect(row, from);
    const LONG left = std::max<LONG>(client.left, start.left);
    const LONG right = std::min<LONG>(client.right, area->view().caretRect(row, to).left);
    if (left > right) continue;
    boxes.insert(boxes.end(), {double(origin.x + left), double(origin.y + start.top),
                               double(right - left), double(start.height)});
  }
  *result = SafeArrayCreateVector(VT_R8, 0, static_cast<ULONG>(boxes.size()));
  if (*result == nullptr) return E_OUTOFMEMORY;
  for (LONG i = 0; i < static_cast<LONG>(boxes.size()); ++i) {
    SafeArrayPutElement(*result, &i, &boxes[static_cast<std::size_t>(i)]);
  }
  return S_OK;
}

HRESULT TextBufferUiaRange::GetEnclosingElement(IRawElementProviderSimple** result) {
  if (result == nullptr) return E_POINTER;
  *result = nullptr;
  if (area() == nullptr) return uia::kElementNotAvailable;
  *result = new TextBufferUia(window_);
  return S_OK;
}

HRESULT TextBufferUiaRange::GetText(int maxLength, BSTR* result) {
  if (result == nullptr) return E_POINTER;
  *result = nullptr;
  if (maxLength < -1) return E_INVALIDARG;
  TextBufferWindow* area = this->area();
  if (area == nullptr) return uia::kElementNotAvailable;
  TextIndex length = end_ - start_;
  if (maxLength >= 0) length = std::min<TextIndex>(length, maxLength);
  const TextView part = area->document().text().substr(start_, length);
  *result = SysAllocStringLen(nullptr, static_cast<UINT>(part.size()));
  if (*result == nullptr) return E_OUTOFMEMORY;
  part.CopyUtf16(reinterpret_cast<char16_t*>(*result));
  return S_OK;
}

HRESULT TextBufferUiaRange::Move(uia::TextUnit unit, int count, int* moved) {
  if (moved == nullptr) return E_POINTER;
  *moved = 0;
  TextBufferWindow* area = this->area();
  if (area == nullptr) return uia::kElementNotAvailable;
  const Units units(*area, supported(unit));
  const TextIndex size = area->document().size();
  // A caret's range moves as a caret; any other range moves from the start
  // of its first unit and then holds one unit, which never starts at the end.
  const bool degenerate = start_ == end_;
  TextIndex at = degenerate ? start_ : units.startOf(start_);
  int done = 0;
  while (done < count) {
    const TextIndex next = units.next(at);
    if (next == at || (!degenerate && next >= size)) break;
    at = next;
    ++done;
  }
  while (done > count && at > 0) {
    at = units.previous(at);
    --done;
  }
  start_ = at;
  end_ = degenerate ? at : units.next(at);
  *moved = done;
  return S_OK;
}

HRESULT TextBufferUiaRange::MoveEndpointByUnit(uia::TextPatternRangeEndpoint which,
                                               uia::TextUnit unit, int count, int* moved) {
  if (moved == nullptr) return E_POINTER;
  *moved = 0;
  TextBufferWindow* area = this->area();
  if (area == nullptr) return uia::kElementNotAvailable;
  const Units units(*area, supported(unit));
  TextIndex& at = endpoint(which);
  int done = 0;
  while (done < count) {
    const TextIndex next = units.next(at);
    if (next == at) break;
    at = next;
    ++done;
  }
  while (done > count && at > 0) {
    at = units.previous(at);
    --done;
  }
  // An endpoint moved past the other one takes it along.
  if (start_ > end_) (which == uia::TextPatternRangeEndpoint_Start ? end_ : start_) = at;
  *moved = done;
  return S_OK;
}

HRESULT TextBufferUiaRange::MoveEndpointByRange(uia::TextPatternRangeEndpoint which,
                                                uia::ITextRangeProvider* target,
                                                uia::TextPatternRangeEndpoint targetEndpoint) {
  if (area() == nullptr) return uia::kElementNotAvailable;
  TextBufferUiaRange* other = sameArea(target);
  if (other == nullptr) return E_INVALIDARG;
  other->area();
  const TextIndex at = other->endpoint(targetEndpoint);
  endpoint(which) = at;
  if (start_ > end_) (which == uia::TextPatternRangeEndpoint_Start ? end_ : start_) = at;
  return S_OK;
}

HRESULT TextBufferUiaRange::Select() {
  if (area() == nullptr) return uia::kElementNotAvailable;
  // As a program selects in an edit control, so that the area scrolls to
  // it and tells of it as of any selection.
  SendMessageW(window_, EM_SETSEL, static_cast<WPARAM>(start_), static_cast<LPARAM>(end_));
  return S_OK;
}

// The area has one selection, which Select sets.
HRESULT TextBufferUiaRange::AddToSelection() { return uia::kInvalidOperation; }
HRESULT TextBufferUiaRange::RemoveFromSelection() { return uia::kInvalidOperation; }

HRESULT TextBufferUiaRange::ScrollIntoView(BOOL alignToTop) {
  TextBufferWindow* area = this->area();
  if (area == nullptr) return uia::kElementNotAvailable;
  const TextBufferLayout& layout = area->view().layout();
  const TextIndex position = alignToTop ? start_ : end_;
  const TextIndex row = layout.rowOf(position, !alignToTop && start_ != end_);
  TextBufferView& view = area->view();
  view.scrollToRow(alignToTop ? row : row - view.visibleRows() + 1);
  if (!area->wordWrap()) {
    RECT client;
    GetClientRect(window_, &client);
    const std::int64_t x = layout.x(row, position) / 64 - (client.right - client.left) / 3;
    view.scrollTo(view.topRow(), static_cast<int>(std::clamp<std::int64_t>(x, 0, INT_MAX)));
  }
  return S_OK;
}

HRESULT TextBufferUiaRange::GetChildren(SAFEARRAY** result) {
  if (result == nullptr) return E_POINTER;
  // Plain text holds no elements.
  *result = SafeArrayCreateVector(VT_UNKNOWN, 0, 0);
  return *result != nullptr ? S_OK : E_OUTOFMEMORY;
}

}  // namespace textarea
