// The module panel's controls and the rules its handlers follow.
#include "tree/module_panel.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/format.h"

namespace modulepanel {

QString tabCaption(int tab) {
  static const char* const kCaptions[kTabs] = {"General",    "Advanced",    "Advanced",  "I/O Setup", "I/O Points",
                                                "LCD",        "Advanced",    "Meter Points", "Diagnostic", "Network",
                                                "Transmitter", "Network",   "Advanced",  "Encryption"};
  return tab >= 0 && tab < kTabs ? QString::fromLatin1(kCaptions[tab]) : QString();
}

std::vector<int> tabsOf(qint16 moduleType) {
  switch (moduleType) {
    case 16: return {0, 7};
    case 20: return {0, 6};
    case 18: case 19: case 23: case 25: case 26: case 28: case 29: case 30: case 31: case 33: case 37:
      return {0, 4};
    case 36: return {0, 9};
    case 43: return {0, 11, 12, 13};
    default: return {0};
  }
}

namespace {
bool hexBox(int box) { return box == 44 || box == 45 || box == 47 || box == 48 || (box >= 70 && box <= 77); }
bool digitBox(int box) { return box == 55 || box == 57 || box == 67; }
}  // namespace

bool hasOwnKeyFilter(int box) { return hexBox(box) || digitBox(box); }

std::optional<QChar> filterKey(int box, QChar key) {
  if (!hasOwnKeyFilter(box) || key == QChar(8)) return key;
  if (key >= QLatin1Char('0') && key <= QLatin1Char('9')) return key;
  if (hexBox(box)) {
    if (key >= QLatin1Char('A') && key <= QLatin1Char('F')) return key;
    if (key >= QLatin1Char('a') && key <= QLatin1Char('f')) return key.toUpper();
  }
  return std::nullopt;
}

std::optional<Range> rangeOf(int box) {
  switch (box) {
    case 43: return Range{10, 255};
    case 49: return Range{0, 65535};
    case 55: return Range{0, 254};
    case 57: return Range{0, 27};
    case 67: return Range{10, 3600};
    default: return std::nullopt;
  }
}

QString rangeMessage(const Range& r) {
  return QStringLiteral("Value must be between ") + QString::number(r.low) + QStringLiteral(" and ") +
         QString::number(r.high);
}

double boxNumber(const QString& text) {
  // Read as every number the user types: with the user's decimal and group separators.
  double v = 0;
  return rt::isNumeric(text.trimmed(), &v) ? v : 0;
}

qint32 joinKeyWord(const QString& hex) {
  const QString digits = hex.trimmed();
  bool ok = false;
  const quint32 v = digits.toUInt(&ok, 16);
  if (digits.isEmpty() || digits.size() > 8 || !ok || digits.startsWith(QLatin1Char('+')) ||
      digits.startsWith(QLatin1Char('-')) || digits.contains(QLatin1Char('x'), Qt::CaseInsensitive))
    throw rt::Error(rt::kTypeMismatch);
  return static_cast<qint32>(v);
}

qint32 radioNetworkValue(const QString& idText, int channel) {
  return static_cast<qint32>(rt::roundHalfEven(boxNumber(idText))) + 256 * channel;
}

QString normaliseRate(const QString& text) {
  if (text == QLatin1String("9601")) return QStringLiteral("9600");
  if (text == QLatin1String("19201")) return QStringLiteral("19200");
  if (text == QLatin1String("38401")) return QStringLiteral("38400");
  if (text == QLatin1String("57601")) return QStringLiteral("57600");
  return text;
}

const char* const kNetworkSizeMessage =
    "Network size cannot be changed to 12 devices because there\r\nare currently commissioned devices between 14 and 24.";

bool twelveDevicesAllowed(const QList<qint16>* commissioned) {
  return !commissioned || commissioned->isEmpty() || commissioned->last() < 14;
}

QString DbmToMilliwatts(int dbm) {
  const double mw = std::pow(10.0, (dbm - 30) / 10.0) * 1000.0;
  if (mw >= 500) return QStringLiteral("500");
  // Tenths below 10 mW, whole milliwatts above.
  const double shown = mw < 10 ? std::round(mw * 10) / 10 : std::round(mw);
  return QString::number(shown, 'g', 6);
}

}  // namespace modulepanel

namespace {

QWidget* row(QWidget* parent, std::initializer_list<QWidget*> widgets) {
  auto* w = new QWidget(parent);
  auto* h = new QHBoxLayout(w);
  h->setContentsMargins(0, 0, 0, 0);
  for (QWidget* x : widgets) {
    x->setParent(w);
    h->addWidget(x);
  }
  h->addStretch(1);
  return w;
}

}  // namespace

QPushButton* ModulePanel::addButton(int index, const QString& caption, QWidget* parent) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QStringLiteral("cmdButton") + QString::number(index));
  buttons_[index] = b;
  QObject::connect(b, &QPushButton::clicked, this, [this, index] {
    if (ButtonClick) ButtonClick(index);
  });
  return b;
}

QLineEdit* ModulePanel::addBox(int index, QWidget* parent, int maxLength) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QStringLiteral("TextBox") + QString::number(index));
  if (maxLength > 0) e->setMaxLength(maxLength);
  e->setMaximumWidth(maxLength > 0 && maxLength <= 3 ? 50 : 90);
  boxes_[index] = e;
  e->installEventFilter(this);
  QObject::connect(e, &QLineEdit::textChanged, this, [this, index] {
    if (TextChange) TextChange(index);
  });
  return e;
}

QRadioButton* ModulePanel::addOption(int index, const QString& caption, QWidget* parent) {
  auto* o = new QRadioButton(caption, parent);
  o->setObjectName(QStringLiteral("OptionButton") + QString::number(index));
  options_[index] = o;
  QObject::connect(o, &QRadioButton::clicked, this, [this, index] {
    if (OptionClick) OptionClick(index);
  });
  return o;
}

QLabel* ModulePanel::addLabel(int index, const QString& caption, QWidget* parent) {
  auto* l = new QLabel(caption, parent);
  l->setObjectName(QStringLiteral("Label") + QString::number(index));
  labels_[index] = l;
  return l;
}

ModulePanel::ModulePanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frModuleInfo"));
  auto* outer = new QVBoxLayout(this);
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(QStringLiteral("SSTab0"));
  outer->addWidget(tabs_);
  for (int t = 0; t < modulepanel::kTabs; ++t) {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("frTab") + QString::number(t));
    pages_.push_back(page);
    tabs_->addTab(page, modulepanel::tabCaption(t));
  }

  // General: the module, a sensor's install state, and the links.
  {
    QWidget* p = pages_[0];
    auto* v = new QVBoxLayout(p);
    moduleText_ = new QLabel(p);
    moduleText_->setObjectName(QStringLiteral("lbModuleType"));
    identity_ = new QLabel(p);
    identity_->setObjectName(QStringLiteral("lbModuleIdentity"));
    v->addWidget(moduleText_);
    v->addWidget(identity_);
    for (int i = 0; i < 2; ++i) {
      auto* text = new QLabel(p);
      sensorTexts_.push_back(text);
      auto* b = new QPushButton(i == 0 ? QStringLiteral("Uninstall  P1") : QStringLiteral("Uninstall  P2"), p);
      b->setObjectName(QStringLiteral("cmdUninstallSensor") + QString::number(i));
      sensorButtons_[i] = b;
      QObject::connect(b, &QPushButton::clicked, this, [this, i] {
        if (UninstallSensorClick) UninstallSensorClick(i);
      });
      v->addWidget(row(p, {text, b}));
    }
    auto* commLabel = new QLabel(QStringLiteral("Comm Port Configuration"), p);
    v->addWidget(row(p, {commLabel, addButton(13, QStringLiteral("..."), p)}));
    v->addWidget(row(p, {addButton(1, QStringLiteral("Uninstall"), p), addButton(14, QStringLiteral("Commission"), p),
                         addButton(15, QStringLiteral("Configure"), p)}));
    v->addStretch(1);
  }
  // Advanced (CPU): sleep mode and scan period.
  {
    QWidget* p = pages_[1];
    auto* h = new QHBoxLayout(p);
    auto* sleep = new QGroupBox(QStringLiteral("Sleep Mode"), p);
    auto* sv = new QVBoxLayout(sleep);
    sv->addWidget(addOption(20, QStringLiteral("Enabled"), sleep));
    sv->addWidget(addOption(21, QStringLiteral("Disabled"), sleep));
    auto* scan = new QGroupBox(QStringLiteral("Scan Period"), p);
    auto* cv = new QVBoxLayout(scan);
    cv->addWidget(addOption(30, QStringLiteral("50 ms"), scan));
    cv->addWidget(addOption(29, QStringLiteral("100 ms"), scan));
    cv->addWidget(addOption(31, QStringLiteral("1000 ms"), scan));
    h->addWidget(sleep);
    h->addWidget(scan);
    h->addStretch(1);
  }
  // I/O Points: a row per channel with its point form.
  {
    QWidget* p = pages_[4];
    auto* g = new QGridLayout(p);
    for (int r = 0; r < 8; ++r) {
      auto* text = new QLabel(p);
      ioRows_.push_back(text);
      g->addWidget(text, r, 0);
      g->addWidget(addButton(4 + r, QStringLiteral("..."), p), r, 1);
    }
    g->setColumnStretch(0, 1);
  }
  // Advanced (LCD): the inactivity time.
  {
    QWidget* p = pages_[6];
    auto* v = new QVBoxLayout(p);
    auto* frame = new QGroupBox(QStringLiteral("Inactivity Time"), p);
    auto* h = new QHBoxLayout(frame);
    h->addWidget(addBox(43, frame));
    h->addWidget(new QLabel(QStringLiteral("Minutes"), frame));
    h->addStretch(1);
    v->addWidget(frame);
    v->addStretch(1);
  }
  // Meter Points: a row per meter with its meter form.
  {
    QWidget* p = pages_[7];
    auto* g = new QGridLayout(p);
    for (int r = 0; r < 4; ++r) {
      auto* text = new QLabel(QStringLiteral("Meter %1").arg(r + 1), p);
      meterRows_.push_back(text);
      g->addWidget(text, r, 0);
      g->addWidget(addButton(21 + r, QStringLiteral("..."), p), r, 1);
    }
    g->setColumnStretch(0, 1);
  }
  // Network (IEC 62591 module): the join key, left to right 48, 47, 44, 45, and the network ID.
  {
    QWidget* p = pages_[9];
    auto* v = new QVBoxLayout(p);
    auto* keyRow = new QWidget(p);
    auto* kh = new QHBoxLayout(keyRow);
    kh->setContentsMargins(0, 0, 0, 0);
    kh->addWidget(new QLabel(QStringLiteral("Join Key (hex) :"), keyRow));
    for (int box : {48, 47, 44, 45}) {
      QLineEdit* e = addBox(box, keyRow, 8);
      e->setEchoMode(QLineEdit::Password);
      kh->addWidget(e);
    }
    kh->addStretch(1);
    v->addWidget(keyRow);
    auto* idLabel = new QLabel(QStringLiteral("Network ID :"), p);
    v->addWidget(row(p, {idLabel, addBox(49, p, 5)}));
    for (int box : {51, 52, 53, 54}) addBox(box, p)->hide();
    v->addWidget(row(p, {addButton(18, QStringLiteral("Enable Active Advertising"), p)}));
    v->addStretch(1);
  }
  // Network (radio module).
  {
    QWidget* p = pages_[11];
    auto* g = new QGridLayout(p);
    g->addWidget(new QLabel(QStringLiteral("Network ID :"), p), 0, 0);
    g->addWidget(addBox(55, p, 3), 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Channel :"), p), 0, 2);
    channel_ = new QComboBox(p);
    channel_->setObjectName(QStringLiteral("Combo1"));
    for (int c = 0; c <= 14; ++c) channel_->addItem(QString::number(c));
    QObject::connect(channel_, &QComboBox::activated, this, [this](int) {
      if (ComboClick) ComboClick();
    });
    g->addWidget(channel_, 0, 3);
    addBox(56, p)->hide();
    nap_ = new QCheckBox(QStringLiteral("Network Access Point :"), p);
    nap_->setObjectName(QStringLiteral("CheckBox0"));
    nap_->setLayoutDirection(Qt::RightToLeft);
    QObject::connect(nap_, &QCheckBox::clicked, this, [this] {
      if (CheckBoxClick) CheckBoxClick(0);
    });
    g->addWidget(nap_, 1, 0, 1, 2);
    networkSize_ = new QGroupBox(QStringLiteral("Network Size"), p);
    networkSize_->setObjectName(QStringLiteral("Frame1"));
    auto* nv = new QVBoxLayout(networkSize_);
    nv->addWidget(addOption(101, QStringLiteral("Up to 12 Devices"), networkSize_));
    nv->addWidget(addOption(102, QStringLiteral("Up to 24 Devices"), networkSize_));
    g->addWidget(networkSize_, 2, 0, 1, 2);
    auto* sync = new QGroupBox(QStringLiteral("Time Sync"), p);
    auto* tv = new QVBoxLayout(sync);
    tv->addWidget(addOption(103, QStringLiteral("Enabled"), sync));
    tv->addWidget(addOption(104, QStringLiteral("Disabled"), sync));
    g->addWidget(sync, 2, 2, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Radio Transmit Power :"), p), 3, 0);
    g->addWidget(row(p, {addBox(57, p, 2), new QLabel(QStringLiteral("dBm"), p), addBox(66, p),
                         new QLabel(QStringLiteral("mW"), p)}),
                 3, 1, 1, 3);
    TextBox(66)->setReadOnly(true);
    g->addWidget(new QLabel(QStringLiteral("Stale Data Timeout :"), p), 4, 0);
    g->addWidget(row(p, {addBox(67, p, 4), new QLabel(QStringLiteral("seconds"), p)}), 4, 1, 1, 3);
    g->addWidget(row(p, {addButton(16, QStringLiteral("Configure"), p)}), 5, 0, 1, 4);
    g->setColumnStretch(4, 1);
  }
  // Advanced (radio module): the link quality and the network's own actions.
  {
    QWidget* p = pages_[12];
    auto* g = new QGridLayout(p);
    g->addWidget(addLabel(53, QStringLiteral("Signal Strength :"), p), 0, 0);
    g->addWidget(addBox(58, p), 0, 1);
    g->addWidget(addLabel(58, QStringLiteral("% Good Packets :"), p), 1, 0);
    g->addWidget(addBox(60, p), 1, 1);
    TextBox(58)->setReadOnly(true);
    TextBox(60)->setReadOnly(true);
    g->addWidget(row(p, {addButton(17, QStringLiteral("Configure"), p),
                         addButton(25, QStringLiteral("Clear Imports and Exports"), p)}),
                 2, 0, 1, 3);
    g->setColumnStretch(2, 1);
    g->setRowStretch(3, 1);
  }
  // Encryption: the network key.
  {
    QWidget* p = pages_[13];
    auto* v = new QVBoxLayout(p);
    key_ = new QLineEdit(p);
    key_->setObjectName(QStringLiteral("txtEncryptionKey"));
    key_->setEchoMode(QLineEdit::Password);
    key_->setMaxLength(64);
    QObject::connect(key_, &QLineEdit::textEdited, this, [this] {
      if (TextChange) TextChange(70);
    });
    v->addWidget(row(p, {new QLabel(QStringLiteral("Encryption Key (hex) : "), p), key_}));
    v->addStretch(1);
  }

  // Below the tabs: the status line and the panel's buttons.
  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("lbStatus"));
  outer->addWidget(status_);
  auto* buttons = new QWidget(this);
  auto* bh = new QHBoxLayout(buttons);
  bh->setContentsMargins(0, 0, 0, 0);
  bh->addStretch(1);
  bh->addWidget(addButton(12, QStringLiteral("Aut&o Scan"), buttons));
  bh->addWidget(addButton(3, QStringLiteral("    &Update"), buttons));
  bh->addWidget(addButton(2, QStringLiteral("  &Apply"), buttons));
  outer->addWidget(buttons);
  QObject::connect(tabs_, &QTabWidget::currentChanged, this, [this](int) { fitToCurrentTab(); });
  showTabs({0});
}

void ModulePanel::showTabs(const std::vector<int>& tabs) {
  for (int t = 0; t < modulepanel::kTabs; ++t)
    tabs_->setTabVisible(t, std::find(tabs.begin(), tabs.end(), t) != tabs.end());
  if (!tabShown(currentTab()) && !tabs.empty()) tabs_->setCurrentIndex(tabs.front());
  fitToCurrentTab();
}

void ModulePanel::fitToCurrentTab() {
  // The panel is as tall as the tab shown, not as the tallest of all.
  QWidget* page = tabs_->currentWidget();
  const int frame = tabs_->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, tabs_);
  const int h = tabs_->tabBar()->sizeHint().height() + (page ? page->sizeHint().height() : 0) + 2 * frame + 4;
  tabs_->setFixedHeight(h);
  adjustSize();
}

int ModulePanel::currentTab() const { return tabs_->currentIndex(); }

void ModulePanel::setCurrentTab(int t) {
  if (tabShown(t)) tabs_->setCurrentIndex(t);
}

bool ModulePanel::tabShown(int t) const { return t >= 0 && t < modulepanel::kTabs && tabs_->isTabVisible(t); }

bool ModulePanel::eventFilter(QObject* watched, QEvent* event) {
  auto* edit = qobject_cast<QLineEdit*>(watched);
  if (!edit) return QWidget::eventFilter(watched, event);
  int box = -1;
  for (const auto& [index, e] : boxes_)
    if (e == edit) box = index;
  if (box < 0) return QWidget::eventFilter(watched, event);
  if (event->type() == QEvent::KeyPress && modulepanel::hasOwnKeyFilter(box)) {
    auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    // Editing keys (arrows, delete) pass; typed characters go through the filter.
    if (text.size() == 1 && text.at(0).isPrint()) {
      const std::optional<QChar> kept = modulepanel::filterKey(box, text.at(0));
      if (!kept) return true;
      if (*kept != text.at(0)) {
        edit->insert(QString(*kept));
        return true;
      }
    }
  } else if (event->type() == QEvent::FocusIn) {
    // A box entered selects its whole text.
    QTimer::singleShot(0, edit, [edit] { edit->selectAll(); });
  } else if (event->type() == QEvent::FocusOut && !inValidate_) {
    inValidate_ = true;
    const bool keep = TextValidate && !TextValidate(box);
    inValidate_ = false;
    if (keep) {
      QTimer::singleShot(0, edit, [edit] { edit->setFocus(); });
    } else if (TextLostFocus) {
      TextLostFocus(box);
    }
  }
  return QWidget::eventFilter(watched, event);
}
