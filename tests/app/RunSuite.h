// The main of a window test program: the application as the program starts
// it, then the Qt Test suite.
#pragma once

#include <QTest>

#include "app/Application.h"
#include "app/Startup.h"

namespace test {

template <class Suite>
int RunSuite(int argc, char** argv) {
  app::TApplication application(argc, argv);
  app::PrepareApplication(application);
  Suite suite;
  return QTest::qExec(&suite, argc, argv);
}

}  // namespace test
