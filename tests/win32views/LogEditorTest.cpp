// The log view on a rich edit: it shows the model's lines in their colours, and what the user
// types, splits or refuses reaches the model as the lines it changed.
#include <gtest/gtest.h>

// clang-format off
#include <windows.h>
#include <richedit.h>
// clang-format on

#include <string>
#include <vector>

#include "win32/LogEditor.h"
#include "win32/Text.h"

namespace kx5::win32 {
namespace {

class LogEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadLibraryW(L"msftedit.dll");
    view_ = CreateWindowExW(
        0, MSFTEDIT_CLASS, L"",
        WS_POPUP | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | ES_AUTOHSCROLL | WS_VSCROLL, 0, 0, 400,
        300, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(view_, nullptr);
    model_.AppendLine("Wydruk zdarzeń", clBlack);
    model_.AppendLine("2026-12-02  03:15:00  Brak 230V", clRed);
    model_.AppendLine("2026-12-02  03:47:00  Powrót 230V", Rgb(0, 128, 0));
    editor_ = std::make_unique<LogEditor>(model_, view_);
  }
  void TearDown() override {
    editor_.reset();
    DestroyWindow(view_);
  }
  // The caret at the end of line `line` (from 0), as a click there puts it.
  void caretAtEndOf(int line) {
    const auto start = SendMessageW(view_, EM_LINEINDEX, line, 0);
    const auto length = SendMessageW(view_, EM_LINELENGTH, start, 0);
    SendMessageW(view_, EM_SETSEL, start + length, start + length);
  }
  // As the keyboard sends it: Enter and Backspace as their key and their character.
  void type(const std::wstring& text) {
    for (wchar_t ch : text) {
      if (ch == L'\r' || ch == L'\b') SendMessageW(view_, WM_KEYDOWN, ch == L'\r' ? VK_RETURN : VK_BACK, 1);
      SendMessageW(view_, WM_CHAR, ch, 1);
    }
  }

  HWND view_ = nullptr;
  LogView model_;
  std::unique_ptr<LogEditor> editor_;
};

TEST_F(LogEditorTest, ShowsTheModelsLinesInTheirColours) {
  const std::vector<TextLine> shown = editor_->shownLines();
  ASSERT_EQ(shown.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(shown[i].text, model_.lines()[i].text);
    EXPECT_EQ(shown[i].color, model_.lines()[i].color) << i;
  }
  model_.AppendLine("Koniec historii", Rgb(0, 128, 0));
  ASSERT_EQ(editor_->shownLines().size(), 4u);
  EXPECT_EQ(editor_->shownLines()[3].text, "Koniec historii");
}

TEST_F(LogEditorTest, TypingAndEnterChangeTheModelsLinesKeepingTheirColour) {
  caretAtEndOf(1);
  type(L" ż notatka");
  ASSERT_EQ(model_.lines().size(), 3u);
  EXPECT_EQ(model_.lines()[1].text, "2026-12-02  03:15:00  Brak 230V ż notatka");
  EXPECT_EQ(model_.lines()[1].color, clRed);
  EXPECT_EQ(model_.lines()[2].text, "2026-12-02  03:47:00  Powrót 230V");
  type(L"\rdruga");
  ASSERT_EQ(model_.lines().size(), 4u);
  EXPECT_EQ(model_.lines()[1].text, "2026-12-02  03:15:00  Brak 230V ż notatka");
  EXPECT_EQ(model_.lines()[2].text, "druga");
  EXPECT_EQ(model_.lines()[3].color, Rgb(0, 128, 0));
  // Backspace over the break joins the lines again.
  SendMessageW(view_, EM_SETSEL, SendMessageW(view_, EM_LINEINDEX, 2, 0),
               SendMessageW(view_, EM_LINEINDEX, 2, 0));
  type(L"\b");
  ASSERT_EQ(model_.lines().size(), 3u);
  EXPECT_EQ(model_.lines()[1].text, "2026-12-02  03:15:00  Brak 230V ż notatkadruga");
}

TEST_F(LogEditorTest, WhatTheTextFileCannotHoldAndAReadOnlyViewChangeNothing) {
  caretAtEndOf(0);
  type(L"\u4e2d");  // no letter of Windows-1250
  EXPECT_EQ(model_.lines()[0].text, "Wydruk zdarzeń");
  SendMessageW(view_, EM_SETREADONLY, TRUE, 0);
  type(L"x\r");
  EXPECT_EQ(model_.lines().size(), 3u);
  EXPECT_EQ(model_.lines()[0].text, "Wydruk zdarzeń");
  const std::vector<TextLine> shown = editor_->shownLines();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].text, "Wydruk zdarzeń");
}

}  // namespace
}  // namespace kx5::win32
