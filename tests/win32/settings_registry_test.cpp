// The settings store on Windows: "Use Mouse" as a REG_DWORD under
// HKEY_CURRENT_USER\Vantor\Arcade, read at start-up and written only when
// missing or of the wrong type, never over a key that could not be read.
// The registry is set up and read back with the registry's own calls, as
// literal bytes and types, not through the code under test. Only this suite
// touches the key; each test restores what it changed.
#include <gtest/gtest.h>

#include "app/platform.h"
#include "app/settings.h"
// clang-format off
#include <windows.h>
#include <aclapi.h>
// clang-format on

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr char kKey[] = "Vantor\\Arcade";

struct Stored {
  bool keyExists = false;
  bool valueExists = false;
  DWORD type = 0;
  std::vector<BYTE> bytes;
};

void DeleteArcadeKey() {
  RegDeleteTreeA(HKEY_CURRENT_USER, kKey);
}

// The value as the registry holds it.
Stored ReadBack() {
  Stored s;
  HKEY hk = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &hk) != ERROR_SUCCESS) return s;
  s.keyExists = true;
  DWORD size = 0;
  if (RegQueryValueExA(hk, "Use Mouse", nullptr, &s.type, nullptr, &size) == ERROR_SUCCESS) {
    s.valueExists = true;
    s.bytes.resize(size);
    RegQueryValueExA(hk, "Use Mouse", nullptr, &s.type, s.bytes.data(), &size);
    s.bytes.resize(size);
  }
  RegCloseKey(hk);
  return s;
}

void Store(DWORD type, const std::vector<BYTE>& bytes) {
  HKEY hk = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hk,
                            nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(
      RegSetValueExA(hk, "Use Mouse", 0, type, bytes.data(), static_cast<DWORD>(bytes.size())),
      ERROR_SUCCESS);
  RegCloseKey(hk);
}

class SettingsRegistry : public ::testing::Test {
 protected:
  void SetUp() override { DeleteArcadeKey(); }
  void TearDown() override {
    DeleteArcadeKey();
    g_useMouse = 1;
  }
};

const std::vector<BYTE> kDword0 = {0, 0, 0, 0};
const std::vector<BYTE> kDword1 = {1, 0, 0, 0};

TEST_F(SettingsRegistry, LoadSettingsReadsOrRepairsTheValue) {
  enum Before { kNoKey, kKeyOnly, kValue };
  const struct {
    const char* name;
    Before before;
    DWORD type;
    std::vector<BYTE> bytes;
    int32_t inMemory;
    int32_t after;
    std::vector<BYTE> stored;  // always REG_DWORD afterwards
  } cases[] = {
      {"first run creates 1", kNoKey, 0, {}, 1, 1, kDword1},
      {"key without the value gets the value in memory", kKeyOnly, 0, {}, 0, 0, kDword0},
      {"stored 0 hides the cursor", kValue, REG_DWORD, kDword0, 1, 0, kDword0},
      {"stored 1", kValue, REG_DWORD, kDword1, 0, 1, kDword1},
      {"every bit of the 32",
       kValue,
       REG_DWORD,
       {0xFF, 0xFF, 0xFF, 0xFF},
       1,
       -1,
       {0xFF, 0xFF, 0xFF, 0xFF}},
      {"little-endian", kValue, REG_DWORD, {0x02, 0x01, 0, 0}, 1, 0x102, {0x02, 0x01, 0, 0}},
      {"a string is the wrong type", kValue, REG_SZ, {'0', 0}, 1, 1, kDword1},
      {"four binary bytes are the wrong type", kValue, REG_BINARY, kDword0, 1, 1, kDword1},
      {"a big-endian DWORD is the wrong type", kValue, REG_DWORD_BIG_ENDIAN, kDword0, 0, 0,
       kDword0},
      {"a DWORD of two bytes is no number", kValue, REG_DWORD, {0, 0}, 1, 1, kDword1},
      {"a DWORD of eight bytes is no number",
       kValue,
       REG_DWORD,
       {0, 0, 0, 0, 0, 0, 0, 0},
       1,
       1,
       kDword1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DeleteArcadeKey();
    if (c.before == kKeyOnly) {
      HKEY hk = nullptr;
      ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                &hk, nullptr),
                ERROR_SUCCESS);
      RegCloseKey(hk);
    } else if (c.before == kValue) {
      Store(c.type, c.bytes);
    }
    g_useMouse = c.inMemory;
    LoadSettings();
    EXPECT_EQ(g_useMouse, c.after);
    const Stored s = ReadBack();
    ASSERT_TRUE(s.valueExists);
    EXPECT_EQ(s.type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(s.bytes, c.stored);
  }
}

// A key that exists but cannot be opened for reading is neither read nor
// replaced: the value stays as it was, and so does g_useMouse.
TEST_F(SettingsRegistry, AnUnreadableKeyIsNotWrittenOver) {
  Store(REG_SZ, {'k', 'e', 'e', 'p', 0});
  HKEY hk = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, WRITE_DAC | READ_CONTROL, &hk),
            ERROR_SUCCESS);
  // An empty access list grants nothing to anyone but the owner's implicit
  // right to change the list again.
  ACL empty;
  ASSERT_TRUE(InitializeAcl(&empty, sizeof empty, ACL_REVISION));
  ASSERT_EQ(SetSecurityInfo(hk, SE_REGISTRY_KEY, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                            &empty, nullptr),
            static_cast<DWORD>(ERROR_SUCCESS));
  HKEY probe = nullptr;
  const LONG denied = RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &probe);
  if (denied == ERROR_SUCCESS) RegCloseKey(probe);
  ASSERT_EQ(denied, ERROR_ACCESS_DENIED) << "the key could still be read";

  uint32_t value = 7;
  EXPECT_EQ(platform::ReadSetting(kKey, "Use Mouse", &value), platform::SettingRead::kUnreadable);
  EXPECT_EQ(value, 7u);
  g_useMouse = 0;
  LoadSettings();
  EXPECT_EQ(g_useMouse, 0);

  // Access again, then the value as it was stored.
  ASSERT_EQ(SetSecurityInfo(hk, SE_REGISTRY_KEY, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                            nullptr, nullptr),
            static_cast<DWORD>(ERROR_SUCCESS));
  RegCloseKey(hk);
  const Stored s = ReadBack();
  ASSERT_TRUE(s.valueExists);
  EXPECT_EQ(s.type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(s.bytes, (std::vector<BYTE>{'k', 'e', 'e', 'p', 0}));
}

// The seam itself: absent key and value, and a written value read back as
// the registry's own REG_DWORD.
TEST_F(SettingsRegistry, ReadAndWriteThroughTheSeam) {
  uint32_t value = 7;
  EXPECT_EQ(platform::ReadSetting(kKey, "Use Mouse", &value), platform::SettingRead::kNoKey);
  ASSERT_TRUE(platform::WriteSetting(kKey, "Other", 5));
  EXPECT_EQ(platform::ReadSetting(kKey, "Use Mouse", &value), platform::SettingRead::kNoValue);
  EXPECT_EQ(value, 7u);
  ASSERT_TRUE(platform::WriteSetting(kKey, "Use Mouse", 0x01020304));
  const Stored s = ReadBack();
  EXPECT_EQ(s.type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(s.bytes, (std::vector<BYTE>{0x04, 0x03, 0x02, 0x01}));
  EXPECT_EQ(platform::ReadSetting(kKey, "Use Mouse", &value), platform::SettingRead::kOk);
  EXPECT_EQ(value, 0x01020304u);
  EXPECT_EQ(platform::SettingsFilePath(kKey), "HKEY_CURRENT_USER\\Vantor\\Arcade");
}

}  // namespace
