// Shared fixture of the multivariable sensor forms of both series: the
// calibration fixture with the view's tree window (whose module table names
// the sensor modules), a freeze from the live values and the poll modes the
// device was sent.
#pragma once

#include "calibration_fixture.h"

#include <QMdiArea>

#include "composition/composition.h"
#include "forms/calibration/mvs_sensor_form.h"
#include "tree/frm_config_tree.h"
#include "common/press.h"

namespace formstest {

class MvsFormsTest : public CalibrationFormsTest {
 protected:
  void TearDown() override {
    dropTree();
    CalibrationFormsTest::TearDown();
  }

  // The open forms and the view's tree window go (before a new connection).
  void dropTree() {
    closeForms();
    if (tree) tree->Unload();
    tree.reset();
    area.reset();
  }

  // The view's tree window, built as the program builds it.
  void buildTree() {
    composition::installTreeServices();
    area = std::make_unique<QMdiArea>();
    tree = std::make_shared<frmConfigTree>(area.get());
    view->ConfigTree(tree);
    tree->mView(view);
    tree->BuildTree();
  }

  // Freeze from the live values, the report question answered (`report` a
  // path, or No); the next tick carries it out.
  void freeze(MvsSensorForm& f, const QString& report = {}) {
    if (report.isEmpty()) {
      messages->queueAnswer(ui::Answer::No);
    } else {
      messages->queueAnswer(ui::Answer::Yes);
      messages->queueFileName(report);
    }
    testui::press(f, MvsSensorForm::kFreeze);
    runFor(1100);
  }

  // The poll modes written to the sensor points, in order.
  QList<qint64> pollModesWrittenTo(qint16 pointType, qint16 parameter) const {
    QList<qint64> out;
    for (const WrittenRow& r : writtenParameterRows())
      if (r.pointType == pointType && r.parameter == parameter) out << static_cast<quint8>(r.bytes.at(0));
    return out;
  }

  QString reportPath(const QString& name) const { return QDir(dir.path()).filePath(name); }

  std::unique_ptr<QMdiArea> area;
  std::shared_ptr<frmConfigTree> tree;
};

}  // namespace formstest
