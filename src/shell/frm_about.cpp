// The About box.
#include "shell/frm_about.h"

#include <QDesktopServices>
#include <algorithm>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QUrl>

#include "app/settings.h"
#include "crypto/aes128.h"
#include "db/connection.h"
#include "dictionary/databases.h"
#include "device/kiv_header.h"
#include "device/kiv_identify.h"
#include "runtime/error.h"
#include "shell/program_globals.h"
#include "ui/interaction.h"

namespace {

// The folder the program opened its databases from: the dictionary's, once
// the start-up has set it, else the program's own.
QString databaseFolder() {
  const QString kiv = gKivDbFile();
  return kiv.isEmpty() ? app::programFolder() : QFileInfo(kiv).absolutePath();
}

// Product data of each identity.
const char* const kPartNumbers[] = {"VANTREL 960", "2570FC User Interface", "", "VANTREL 960 Custom"};
const QString kWebSection = QStringLiteral("About");
const QString kWebKey = QStringLiteral("ProductWebPage");

}  // namespace

std::function<bool(const QString& url)>& frmAbout::openExternal() {
  static std::function<bool(const QString&)> fn = [](const QString& url) {
    return QDesktopServices::openUrl(QUrl::fromUserInput(url));
  };
  return fn;
}

frmAbout::frmAbout() : ui::Form(QString::fromLatin1(kName)) {
  setWindowFlags(Qt::Dialog);
  icon_ = &addPictureBox(QStringLiteral("picIcon"));
  productName_ = &addLabel(QStringLiteral("lblProductName"));
  beginFrame(QStringLiteral("Frame1"), -1, QStringLiteral("Supporting Files Version Information"));
  const QList<Row> rows = supportingRows();
  for (int i = 0; i < rows.size(); ++i) {
    beginRow();
    fileLabels_.append(&addLabel(QStringLiteral("lblFile"), i, rows[i].name));
    versionLabels_.append(&addLabel(QStringLiteral("lblVersion"), i, rows[i].version));
    end();
  }
  // Names in one column, versions in the next.
  int nameWidth = 0;
  for (ui::Label* l : fileLabels_) nameWidth = std::max(nameWidth, l->widget()->sizeHint().width());
  for (ui::Label* l : fileLabels_) l->widget()->setFixedWidth(nameWidth + 12);
  end();
  buildDate_ = &addLabel(QStringLiteral("grdBuildDate"));
  partNumber_ = &addLabel(QStringLiteral("lbPartNumber"), -1, QString::fromLatin1(kPartNumbers[0]));
  link_ = &addLabel(QStringLiteral("lbInternetLink"), -1, QStringLiteral("Product web page"));
  beginRow(true);
  ui::CommandButton& ok = addCommandButton(QStringLiteral("cmdOK"), -1, QStringLiteral("OK"));
  license_ = &addCommandButton(QStringLiteral("cmdLicense"), -1, QStringLiteral("License"));
  end();
  ok.setDefault(true);
  ok.setCancel(true);
  ok.Click = [this] { Unload(); };
  license_->Click = [this] { cmdLicense_Click(); };
  link_->Click = [this] { lbInternetLink_Click(); };
  Form_Load = [this] { Form_Load_(); };
}

void frmAbout::Form_Load_() {
  const int identity = gAppTypeId();
  if (identity == 1 || identity == 3) {
    icon_->setVisible(false);
    link_->setVisible(false);
    partNumber_->setCaption(QString::fromLatin1(kPartNumbers[identity]));
  } else if (identity == 2) {
    icon_->setVisible(false);
    partNumber_->setVisible(false);
  }
  const QString title = ui::appTitle();
  setCaption(QStringLiteral("About ") + title);
  productName_->setCaption(title + QStringLiteral("  Version ") + gAppVersion());
  const QDate date = buildDate(buildComment());
  buildDate_->setCaption(QStringLiteral("Build Date : ") + QLocale().toString(date, QLocale::LongFormat));
}

QString frmAbout::GetDatabaseVersion(const QString& path) {
  try {
    db::ConnectionOptions options;
    options.fromOutside = true;
    db::Connection cn(path, db::OpenMode::ReadOnly, options);
    const db::Value hasTable = cn.scalar(
        QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'tVersion';"));
    if (hasTable.toDouble() > 0) {
      const db::Value v = cn.scalar(QStringLiteral("SELECT Version FROM tVersion LIMIT 1;"));
      if (!v.isNull() && !v.text().isEmpty()) return v.text();
    }
    const db::Value format = cn.scalar(QStringLiteral("PRAGMA user_version;"));
    if (format.toDouble() > 0) return QStringLiteral("format ") + format.text();
    return QStringLiteral("no version recorded");
  } catch (const rt::Error&) {
    return QStringLiteral("unreadable");
  }
}

QList<frmAbout::Row> frmAbout::supportingRows() {
  QList<Row> rows{
      {QStringLiteral("Qt"), QString::fromLatin1(qVersion())},
      {QStringLiteral("SQLite"), db::engineVersion()},
      {QStringLiteral("libcrypto"), crypto::libraryVersion()},
  };
  const QDir folder(databaseFolder());
  for (const ProgramFiles::RequiredFile& f : ProgramFiles::kRequired) {
    const QString name = QString::fromLatin1(f.name);
    const QString path = folder.filePath(name);
    if (QFileInfo::exists(path)) rows.append({name, GetDatabaseVersion(path)});
  }
  return rows;
}

QDate frmAbout::buildDate(const QString& comment) {
  const QStringList parts = comment.split(QLatin1Char('/'));
  if (parts.size() != 3) return {};
  bool okM = false, okD = false, okY = false;
  const int m = parts[0].trimmed().toInt(&okM), d = parts[1].trimmed().toInt(&okD), y = parts[2].trimmed().toInt(&okY);
  if (!okM || !okD || !okY) return {};
  return QDate(y, m, d);
}

QString frmAbout::buildComment() {
  const QDate d = QLocale::c().toDate(QString::fromLatin1(__DATE__).simplified(), QStringLiteral("MMM d yyyy"));
  return QStringLiteral("%1/%2/%3").arg(d.month()).arg(d.day()).arg(d.year());
}

void frmAbout::cmdLicense_Click() {
  const QString path = QDir(app::programFolder()).filePath(QStringLiteral("license.txt"));
  if (!openExternal()(path)) ui::msgBox(QStringLiteral("Unable to display License.txt file."), ui::Buttons::OK);
}

void frmAbout::lbInternetLink_Click() {
  // Any failure of the browser is ignored.
  const QString address = app::getSetting(kWebSection, kWebKey);
  if (!address.isEmpty()) openExternal()(address);
}
