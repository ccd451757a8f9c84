// A range of a text area's text for UI Automation's Text pattern: two
// positions, never a copy of the text, which can be tens of millions of
// characters long.
#pragma once

#include "textarea/core/TextRules.h"
#include "textarea/win32/ComObject.h"
#include "textarea/win32/TextBufferUiaApi.h"

namespace textarea {

class TextBufferWindow;

// Its units are the area's own: a character steps over a CR LF or a
// surrogate pair whole, a word is what Ctrl+Right steps over (the word and
// the spaces after it), a line is a row as the area shows it, a paragraph a
// line between line breaks with its break; the text has one format, and
// one page, the whole. A word or a paragraph is looked for within kUnitReach
// characters either side, so a longer one comes in pieces of that reach.
// The positions are kept as they are and read against the text as it is at
// each call: kept inside it and off the middle of a CR LF or a pair.
class TextBufferUiaRange final : public ComObject<TextBufferUiaRange, uia::ITextRangeProvider> {
 public:
  static constexpr TextIndex kUnitReach = 16384;

  // A new range with one reference.
  static TextBufferUiaRange* make(HWND window, TextIndex start, TextIndex end);

  // ITextRangeProvider
  HRESULT STDMETHODCALLTYPE Clone(uia::ITextRangeProvider** result) override;
  HRESULT STDMETHODCALLTYPE Compare(uia::ITextRangeProvider* range, BOOL* result) override;
  HRESULT STDMETHODCALLTYPE CompareEndpoints(uia::TextPatternRangeEndpoint endpoint,
                                             uia::ITextRangeProvider* target,
                                             uia::TextPatternRangeEndpoint targetEndpoint,
                                             int* result) override;
  HRESULT STDMETHODCALLTYPE ExpandToEnclosingUnit(uia::TextUnit unit) override;
  HRESULT STDMETHODCALLTYPE FindAttribute(TEXTATTRIBUTEID attribute, VARIANT value, BOOL backward,
                                          uia::ITextRangeProvider** result) override;
  HRESULT STDMETHODCALLTYPE FindText(BSTR text, BOOL backward, BOOL ignoreCase,
                                     uia::ITextRangeProvider** result) override;
  HRESULT STDMETHODCALLTYPE GetAttributeValue(TEXTATTRIBUTEID attribute, VARIANT* result) override;
  HRESULT STDMETHODCALLTYPE GetBoundingRectangles(SAFEARRAY** result) override;
  HRESULT STDMETHODCALLTYPE GetEnclosingElement(IRawElementProviderSimple** result) override;
  HRESULT STDMETHODCALLTYPE GetText(int maxLength, BSTR* result) override;
  HRESULT STDMETHODCALLTYPE Move(uia::TextUnit unit, int count, int* moved) override;
  HRESULT STDMETHODCALLTYPE MoveEndpointByUnit(uia::TextPatternRangeEndpoint endpoint,
                                               uia::TextUnit unit, int count, int* moved) override;
  HRESULT STDMETHODCALLTYPE
  MoveEndpointByRange(uia::TextPatternRangeEndpoint endpoint, uia::ITextRangeProvider* target,
                      uia::TextPatternRangeEndpoint targetEndpoint) override;
  HRESULT STDMETHODCALLTYPE Select() override;
  HRESULT STDMETHODCALLTYPE AddToSelection() override;
  HRESULT STDMETHODCALLTYPE RemoveFromSelection() override;
  HRESULT STDMETHODCALLTYPE ScrollIntoView(BOOL alignToTop) override;
  HRESULT STDMETHODCALLTYPE GetChildren(SAFEARRAY** result) override;

 private:
  friend ComObject;

  TextBufferUiaRange(HWND window, TextIndex start, TextIndex end);
  ~TextBufferUiaRange() = default;
  void* interfaceFor(REFIID id);
  // The area, with the range kept inside its text; null once it has gone.
  TextBufferWindow* area();
  // `range` when it is one of this process's ranges of the same area.
  TextBufferUiaRange* sameArea(uia::ITextRangeProvider* range) const;
  TextIndex& endpoint(uia::TextPatternRangeEndpoint which) {
    return which == uia::TextPatternRangeEndpoint_Start ? start_ : end_;
  }

  HWND window_;
  TextIndex start_;
  TextIndex end_;
};

}  // namespace textarea
