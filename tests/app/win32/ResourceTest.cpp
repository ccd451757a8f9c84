// The executable's resources, read from this program, which carries the
// same ones: the style, the icon, the version record and the manifest; and
// what the manifest gets from the system.
#include <windows.h>
#include <gtest/gtest.h>
#include <shlwapi.h>

#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "app/win32/StyleFile.h"
#include "platform/win32/WideText.h"

namespace {

std::string_view Resource(const wchar_t* name, const wchar_t* type) {
  HRSRC found = ::FindResourceW(nullptr, name, type);
  if (found == nullptr) return {};
  const void* bytes = ::LockResource(::LoadResource(nullptr, found));
  return {static_cast<const char*>(bytes), ::SizeofResource(nullptr, found)};
}

// The colour of a role in the Linux window's style file, as a COLORREF.
win32app::TColor LinuxColor(const std::string& json, const std::string& role) {
  const std::size_t at = json.find("\"" + role + "\": \"#");
  if (at == std::string::npos) return 0xffffffff;
  const unsigned rgb = std::stoul(json.substr(json.find('#', at) + 1, 6), nullptr, 16);
  return RGB(rgb >> 16, (rgb >> 8) & 0xff, rgb & 0xff);
}

TEST(Resources, TheLightStyleHasTheLinuxStylesColours) {
  const auto style = win32app::ParseStyle(Resource(L"LIGHT", L"VCLSTYLE"));
  ASSERT_TRUE(style.has_value());
  EXPECT_TRUE(style->Name == u"Light");
  std::ifstream in(QUENDEREL_LINUX_STYLE);
  const std::string json{std::istreambuf_iterator<char>(in), {}};
  if (json.empty()) GTEST_SKIP() << "cannot read " << QUENDEREL_LINUX_STYLE;
  EXPECT_EQ(style->Palette.Window, LinuxColor(json, "Window"));
  EXPECT_EQ(style->Palette.WindowText, LinuxColor(json, "WindowText"));
  EXPECT_EQ(style->Palette.Base, LinuxColor(json, "Base"));
  EXPECT_EQ(style->Palette.Text, LinuxColor(json, "Text"));
}

#pragma pack(push, 2)
struct IconGroupEntry {
  BYTE width, height, colours, reserved;
  WORD planes, bits;
  DWORD bytes;
  WORD id;
};
struct IconGroup {
  WORD reserved, type, count;
  IconGroupEntry entries[1];
};
#pragma pack(pop)

TEST(Resources, TheIconHasFiveUncompressedImagesOf32BitsWithAlpha) {
  const std::string_view group = Resource(L"MAINICON", RT_GROUP_ICON);
  ASSERT_GE(group.size(), 6u);
  const auto* icons = reinterpret_cast<const IconGroup*>(group.data());
  ASSERT_EQ(icons->count, 5);
  std::vector<int> sizes;
  for (int i = 0; i < icons->count; ++i) {
    const IconGroupEntry& entry = icons->entries[i];
    sizes.push_back(entry.width == 0 ? 256 : entry.width);
    EXPECT_EQ(entry.bits, 32);
    const std::string_view image = Resource(MAKEINTRESOURCEW(entry.id), RT_ICON);
    ASSERT_GE(image.size(), sizeof(BITMAPINFOHEADER));
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(image.data());
    EXPECT_EQ(header->biSize, sizeof(BITMAPINFOHEADER)) << "not a bitmap (a PNG?)";
    EXPECT_EQ(header->biBitCount, 32);
    EXPECT_EQ(header->biCompression, static_cast<DWORD>(BI_RGB));
    EXPECT_EQ(header->biWidth, sizes.back());
    // Some pixels are neither fully clear nor fully opaque: the alpha is used.
    const auto* pixels = reinterpret_cast<const BYTE*>(header + 1);
    bool partial = false;
    for (int p = 0; p < sizes.back() * sizes.back(); ++p)
      partial |= pixels[p * 4 + 3] != 0 && pixels[p * 4 + 3] != 255;
    EXPECT_TRUE(partial) << sizes.back();
  }
  EXPECT_EQ(sizes, (std::vector<int>{128, 64, 48, 32, 16}));
}

TEST(Resources, TheVersionRecordSays1000InUsEnglishWithNoOtherStrings) {
  const std::string_view record = Resource(MAKEINTRESOURCEW(1), RT_VERSION);
  ASSERT_FALSE(record.empty());
  // VerQueryValueW works on a copy it may write to.
  std::vector<char> copy(record.begin(), record.end());
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(::VerQueryValueW(copy.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0u);
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwProductVersionLS, 0u);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
  EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS__WINDOWS32));
  WORD* translation = nullptr;
  ASSERT_TRUE(::VerQueryValueW(copy.data(), L"\\VarFileInfo\\Translation",
                               reinterpret_cast<void**>(&translation), &length));
  ASSERT_EQ(length, 4u);
  EXPECT_EQ(translation[0], 0x0409);
  EXPECT_EQ(translation[1], 1252);
  for (const wchar_t* key : {L"FileVersion", L"ProductVersion"}) {
    wchar_t* value = nullptr;
    const std::wstring path = std::wstring(L"\\StringFileInfo\\040904E4\\") + key;
    ASSERT_TRUE(
        ::VerQueryValueW(copy.data(), path.c_str(), reinterpret_cast<void**>(&value), &length));
    EXPECT_STREQ(value, L"1.0.0.0");
  }
  wchar_t* other = nullptr;
  EXPECT_FALSE(::VerQueryValueW(copy.data(), L"\\StringFileInfo\\040904E4\\ProductName",
                                reinterpret_cast<void**>(&other), &length));
}

TEST(Resources, TheManifestAsksForCommonControls6AsInvokerAndPerMonitorDpi) {
  const std::string manifest(Resource(MAKEINTRESOURCEW(1), RT_MANIFEST));
  for (const char* part : {"name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
                           "processorArchitecture=\"*\"", "language=\"*\"",
                           "level=\"asInvoker\" uiAccess=\"false\"", ">PerMonitorV2, PerMonitor<"})
    EXPECT_NE(manifest.find(part), std::string::npos) << part;
}

TEST(Resources, TheSystemGaveCommonControls6AndPerMonitorAwareness) {
  // The process's activation context, made from the manifest, sends
  // comctl32.dll to the common controls 6 assembly.
  ACTCTX_SECTION_KEYED_DATA redirection{};
  redirection.cbSize = sizeof redirection;
  ASSERT_TRUE(::FindActCtxSectionStringW(0, nullptr, ACTIVATION_CONTEXT_SECTION_DLL_REDIRECTION,
                                         L"comctl32.dll", &redirection));
  ACTIVATION_CONTEXT_ASSEMBLY_DETAILED_INFORMATION* assembly = nullptr;
  std::vector<char> details(4096);
  ASSERT_TRUE(::QueryActCtxW(0, redirection.hActCtx, &redirection.ulAssemblyRosterIndex,
                             AssemblyDetailedInformationInActivationContext, details.data(),
                             details.size(), nullptr));
  assembly = reinterpret_cast<ACTIVATION_CONTEXT_ASSEMBLY_DETAILED_INFORMATION*>(details.data());
  const std::wstring identity(assembly->lpAssemblyEncodedAssemblyIdentity,
                              assembly->ulEncodedAssemblyIdentityLength / sizeof(wchar_t));
  EXPECT_NE(identity.find(L"Microsoft.Windows.Common-Controls"), std::wstring::npos);
  // The newest assembly of version 6 serves a dependency on 6.0.0.0.
  EXPECT_NE(identity.find(L"version=\"6."), std::wstring::npos) << platform::Narrow(identity);
  // Wine grants per-monitor awareness; Windows 10 and later grant version 2.
  EXPECT_EQ(::GetAwarenessFromDpiAwarenessContext(::GetThreadDpiAwarenessContext()),
            DPI_AWARENESS_PER_MONITOR_AWARE);
}

TEST(StyleFile, AStyleNeedsItsSignatureANameAndEveryColour) {
  const std::string good =
      "QUENDEREL-STYLE 1\r\n# comment\r\nname=Light\r\nwindow=#f0f0f0\r\n"
      "window-text=#000000\r\nbase=#FFFFFF\r\ntext=#102030\r\n";
  const auto style = win32app::ParseStyle(good);
  ASSERT_TRUE(style.has_value());
  EXPECT_TRUE(style->Name == u"Light");
  EXPECT_EQ(style->Palette.Window, RGB(0xf0, 0xf0, 0xf0));
  EXPECT_EQ(style->Palette.Base, RGB(0xff, 0xff, 0xff));
  EXPECT_EQ(style->Palette.Text, RGB(0x10, 0x20, 0x30));
  const struct {
    std::string from, to;
  } broken[] = {
      {"QUENDEREL-STYLE 1", "VCL_STYLE 2.0"},
      {"name=Light", "name="},
      {"window=#f0f0f0\r\n", ""},
      {"#102030", "#10203g"},
      {"#102030", "#1020"},
      {"#102030", "102030"},
      {"window-text=#000000", "window-text #000000"},
  };
  for (const auto& b : broken) {
    std::string file = good;
    file.replace(file.find(b.from), b.from.size(), b.to);
    EXPECT_FALSE(win32app::ParseStyle(file).has_value()) << b.to;
  }
}

}  // namespace
