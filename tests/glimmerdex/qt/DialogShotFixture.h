// What the screenshot tests of the program's dialogs share: the Qt host
// with the application's title, a private profile folder, and the folder
// the pictures go to (tests/screenshots of the build tree).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/qt/QtHost.h"
#include "tests/support/QtProbe.h"
#include "platform/ui/MessageBox.h"
#include "tests/support/TestSupport.h"

inline std::string DialogShotPath(const std::string& name) {
  return std::string(GX_TEST_TMP_DIR) + "/../screenshots/" + name;
}

class DialogShotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QtProbe::EnsureApplication();
    setenv("XDG_CONFIG_HOME", m_config.Path().c_str(), 1);
    m_host = std::make_unique<CQtHost>();
    AfxSetAppTitle("Glimmerdex");
  }
  void TearDown() override {
    QtProbe::ProcessEvents();
    m_host.reset();
    unsetenv("XDG_CONFIG_HOME");
  }

  ScratchDir m_config;
  std::unique_ptr<CQtHost> m_host;
};
