// The run-mode point list of a display that lists a point type's points
// (form type 2): "Point Number :" and the device's points of the type, each
// with its tag; choosing one reads the display again for that point. Points
// chosen while a read of the list runs are taken together by one more read,
// for the point chosen last.
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>

#include "dictionary/config_source.h"
#include "displays/frm_display_960.h"
#include "displays/user_display_document.h"
#include "formkit/form_services.h"
#include "ui/mouse_pointer.h"

namespace {

constexpr qint16 kModeEditing = 2;

// Raises a flag of the window for a scope; lowered again while the window lives.
class Raised {
 public:
  Raised(QWidget* window, bool& flag) : window_(window), flag_(&flag), before_(flag) { flag = true; }
  ~Raised() {
    if (window_) *flag_ = before_;
  }
  Q_DISABLE_COPY(Raised)

 private:
  QPointer<QWidget> window_;
  bool* flag_;
  bool before_;
};

}  // namespace

void frmDisplay960::buildPointList() {
  pointBar_ = new QWidget(this);
  pointBar_->setObjectName(QStringLiteral("PointListBar"));
  auto* row = new QHBoxLayout(pointBar_);
  row->setContentsMargins(6, 3, 6, 3);
  auto* caption = new QLabel(QStringLiteral("Point Number :"), pointBar_);
  caption->setObjectName(QStringLiteral("lblPointNumber"));
  pointList_ = new QComboBox(pointBar_);
  pointList_->setObjectName(QStringLiteral("PointList"));
  pointList_->setMinimumContentsLength(24);
  pointList_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  caption->setBuddy(pointList_);
  row->addWidget(caption);
  row->addWidget(pointList_);
  row->addStretch(1);
  pointBar_->setVisible(false);
  QObject::connect(pointList_, &QComboBox::activated, this, [this](int) { PointList_Click(); });
}

void frmDisplay960::SetPointListTag() {
  const bool listed = doc_->mFormType == 2 && !doc_->mPointTypes.isEmpty() &&
                      static_cast<quint8>(doc_->mPointTypes[0]) != 255;
  mPointListTag = listed ? QString::number(static_cast<quint8>(doc_->mPointTypes[0])) + QStringLiteral(".999")
                         : QString();
}

qint16 frmDisplay960::listedPointType() const {
  if (!mPointListTag.contains(QStringLiteral(".999"))) return -1;
  bool ok = false;
  const int type = mPointListTag.section(QLatin1Char('.'), 0, 0).toInt(&ok);
  return ok && type >= 0 && type < 255 ? static_cast<qint16>(type) : static_cast<qint16>(-1);
}

void frmDisplay960::showPointList() {
  const qint16 type = mDisplayMode == kModeEditing ? static_cast<qint16>(-1) : listedPointType();
  pointList_->clear();
  ConfigSource* config = mParentView ? mParentView->Config() : nullptr;
  const qint16 n = type < 0 || !config ? qint16(0) : config->NumPoints(type, false);
  QStringList tags;
  if (n > 0 && FormServices::GetPointTags(parentView(), type, n, tags)) {
    for (qint16 i = 1; i <= n; ++i) {
      const QString tag = i - 1 < tags.size() ? tags[i - 1].trimmed() : QString();
      pointList_->addItem(tag.isEmpty() ? QString::number(i) : QStringLiteral("%1 - %2").arg(i).arg(tag), i);
    }
    pointList_->setCurrentIndex(std::clamp<int>(mPointNumber, 1, n) - 1);
  }
  pointBar_->setVisible(type >= 0);
  pointList_->setEnabled(pointList_->count() > 0);
}

void frmDisplay960::takeListedPoint() {
  if (!pointBar_->isVisibleTo(this) || pointList_->currentIndex() < 0) return;
  mPointNumber = static_cast<qint16>(pointList_->currentIndex() + 1);
  mScriptFunctions->PointNumber = mPointNumber;
}

void frmDisplay960::PointList_Click() {
  if (mDisplayMode == kModeEditing || mOpeningDisplay || !pointList_->isEnabled()) return;
  // A choice made while the display's values are read or filled is taken by
  // the pass running (it looks at the list again when it ends) or by the next read.
  if (mUpdatingControls || exchangeBusy() || mTickBusy) return;
  if (mPointListClicks >= 1) {
    ++mPointListClicks;
    return;
  }
  ui::FormRef<frmDisplay960> self(this);
  mPointListClicks = 1;
  {
    Raised busy(this, mCommandBusy);
    ui::setMousePointer(*this, ui::MousePointer::Hourglass);
    while (mPointListClicks > 0) {
      const int chosen = pointList_->currentIndex();
      // Edits not applied are asked about before another point is shown.
      if (!AskToSavePendingEdits() || !self) return;
      if (chosen >= 0) {
        mPointNumber = static_cast<qint16>(chosen + 1);
        mScriptFunctions->PointNumber = mPointNumber;
      }
      UpdateDisplay();
      if (!self) return;
      if (pointList_->currentIndex() != chosen) mPointListClicks = 2;
      --mPointListClicks;
      if (mPointListClicks > 0) mPointListClicks = 1;
    }
    ui::setMousePointer(*this, ui::MousePointer::Default);
  }
  closeIfAsked();
}
