// Keeps the window's settings (recent files, folders last used) apart from
// the user's, in a folder of the test's own, and empty at the start of each
// test. The user's home may not be writable where the tests run.
#pragma once

#include <QCoreApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

namespace p18dis::testing {

// Points the settings of this process at `folder`.
inline void KeepSettingsIn(const QString& folder) {
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}

inline void ClearSettings() {
  static QTemporaryDir folder;
  QStandardPaths::setTestModeEnabled(true);
  QCoreApplication::setOrganizationName(QStringLiteral("p18dis-tests"));
  QCoreApplication::setApplicationName(QStringLiteral("p18dis-tests"));
  KeepSettingsIn(folder.path());
  QSettings().clear();
}

}  // namespace p18dis::testing
