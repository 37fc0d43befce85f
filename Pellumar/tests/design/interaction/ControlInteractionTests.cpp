// Runs the design controls' interaction tests (tst_*.qml beside this file) with Qt Quick Test,
// offscreen, against the statically linked Pellumar.Design module.
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

#include "DesignSystem.h"

Q_IMPORT_QML_PLUGIN(Pellumar_DesignPlugin)

class Setup : public QObject {
  Q_OBJECT

 public slots:
  void qmlEngineAvailable(QQmlEngine* engine) { pellumar::design::DesignSystem::addImportPath(*engine); }
};

QUICK_TEST_MAIN_WITH_SETUP(PellumarDesignControls, Setup)

#include "ControlInteractionTests.moc"
