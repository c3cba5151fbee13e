// Keeps the window's settings (recent files, folders last used) apart from
// the user's, and empty at the start of each test.
#pragma once

#include <QCoreApplication>
#include <QSettings>
#include <QStandardPaths>

namespace p18dis::testing {

inline void ClearSettings() {
  QStandardPaths::setTestModeEnabled(true);
  QCoreApplication::setOrganizationName(QStringLiteral("p18dis-tests"));
  QCoreApplication::setApplicationName(QStringLiteral("p18dis-tests"));
  QSettings().clear();
}

}  // namespace p18dis::testing
