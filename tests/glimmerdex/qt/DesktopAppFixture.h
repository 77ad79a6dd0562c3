// What the Qt tests of the whole desktop program share: the Qt host, a
// private profile folder, and the application started with its main frame.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "glimmerdex/desktop/GxApp.h"
#include "glimmerdex/desktop/MainFrm.h"
#include "platform/qt/QtHost.h"
#include "tests/support/QtProbe.h"
#include "tests/support/TestSupport.h"

class DesktopAppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QtProbe::EnsureApplication();
    setenv("XDG_CONFIG_HOME", m_config.Path().c_str(), 1);
    m_host = std::make_unique<CQtHost>();
    m_app = std::make_unique<CGxApp>();
    ASSERT_TRUE(m_app->InitInstance());
    m_frame = dynamic_cast<CMainFrame*>(m_app->m_pMainWnd);
    ASSERT_NE(m_frame, nullptr);
  }
  void TearDown() override {
    m_app.reset();
    // The host's deferred work must run while the host is still there.
    QtProbe::ProcessEvents();
    m_host.reset();
    unsetenv("XDG_CONFIG_HOME");
  }

  ScratchDir m_config;
  std::unique_ptr<CQtHost> m_host;
  std::unique_ptr<CGxApp> m_app;
  CMainFrame* m_frame = nullptr;
};
