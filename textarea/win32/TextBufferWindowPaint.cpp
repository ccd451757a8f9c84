// The area drawn with GDI: the view's plan of the rows shown, each character
// at the place the layout gives it, drawn off screen first so that typing
// does not flicker.
#include <algorithm>
#include <vector>

#include "platform/win32/Handles.h"
#include "textarea/win32/TextBufferWindow.h"

namespace textarea {

LRESULT TextBufferWindow::onPaint() {
  PAINTSTRUCT paint;
  HDC screen = BeginPaint(window_, &paint);
  draw(screen, paint.rcPaint);
  EndPaint(window_, &paint);
  return 0;
}

LRESULT TextBufferWindow::onPrintClient(HDC target) {
  RECT client;
  GetClientRect(window_, &client);
  draw(target, client);
  return 0;
}

void TextBufferWindow::draw(HDC screen, const RECT& area) {
  RECT client;
  GetClientRect(window_, &client);
  platform::TMemoryDC dc(screen);
  const platform::TBitmap bitmap(CreateCompatibleBitmap(
      screen, std::max<int>(1, client.right - client.left), std::max<int>(1, client.bottom)));
  dc.Select(bitmap.get());
  dc.Select(font_->font());
  // The parent picks the colours, as it does an edit control's.
  SetTextColor(dc.Get(), GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc.Get(), GetSysColor(COLOR_WINDOW));
  HBRUSH background = GetSysColorBrush(COLOR_WINDOW);
  if (HWND parent = GetParent(window_)) {
    if (auto brush = reinterpret_cast<HBRUSH>(SendMessageW(parent, WM_CTLCOLOREDIT,
                                                           reinterpret_cast<WPARAM>(dc.Get()),
                                                           reinterpret_cast<LPARAM>(window_)))) {
      background = brush;
    }
  }
  const COLORREF ink = GetTextColor(dc.Get());
  FillRect(dc.Get(), &client, background);
  SetBkMode(dc.Get(), TRANSPARENT);

  const PaintPlan plan = view_.paintPlan(area.top, area.bottom);
  const TextBufferLayout& layout = view_.layout();
  const TextView text = document().text();
  std::vector<wchar_t> run;
  std::vector<INT> steps;
  // Draws [first, last) of a row from `left` (1/64 px) with each character
  // at the place the layout gives it.
  const auto drawRun = [&](const PaintRow& row, TextIndex first, TextIndex last,
                           std::int64_t left) {
    if (first >= last) return;
    run.clear();
    steps.clear();
    std::int64_t x = layout.x(row.row, first);
    for (TextIndex i = first; i < last;) {
      int length = 1;
      const std::int64_t next = x + layout.advanceAt(i, &length);
      if (length == 2) {
        run.push_back(static_cast<wchar_t>(text[i]));
        run.push_back(static_cast<wchar_t>(text[i + 1]));
        steps.push_back(static_cast<INT>(next / 64 - x / 64));
        steps.push_back(0);
      } else {
        run.push_back(static_cast<wchar_t>(shownAs(text[i])));
        steps.push_back(static_cast<INT>(next / 64 - x / 64));
      }
      x = next;
      i += length;
    }
    ExtTextOutW(dc.Get(), static_cast<int>(left / 64), row.top, 0, nullptr, run.data(),
                static_cast<UINT>(run.size()), steps.data());
  };
  const auto highlight = [&](std::int64_t left, std::int64_t right, int top) {
    const RECT box{static_cast<LONG>(left / 64), top, static_cast<LONG>(right / 64),
                   top + plan.rowHeight};
    FillRect(dc.Get(), &box, GetSysColorBrush(COLOR_HIGHLIGHT));
  };

  for (const PaintRow& row : plan.rows) {
    SetTextColor(dc.Get(), ink);
    if (!row.hasSelection()) {
      drawRun(row, row.first, row.last, row.x);
    } else {
      highlight(row.selectionLeft, row.selectionRight, row.top);
      drawRun(row, row.first, row.selectionStart, row.x);
      drawRun(row, row.selectionEnd, row.last, row.selectionRight);
      SetTextColor(dc.Get(), GetSysColor(COLOR_HIGHLIGHTTEXT));
      drawRun(row, row.selectionStart, row.selectionEnd, row.selectionLeft);
    }
    if (row.breakWidth > 0) highlight(row.breakX, row.breakX + row.breakWidth, row.top);
  }
  BitBlt(screen, area.left, area.top, area.right - area.left, area.bottom - area.top, dc.Get(),
         area.left, area.top, SRCCOPY);
}

}  // namespace textarea
