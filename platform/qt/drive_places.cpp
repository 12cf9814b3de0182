#include "platform/qt/drive_places.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFileDialog>
#include <QListView>
#include <QString>
#include <QUrl>
#include <utility>
#include <vector>

#include "platform/paths.h"

namespace zt {
namespace {

// The role under which the side bar keeps each place's address.
constexpr int kSidebarUrlRole = Qt::UserRole + 1;

}  // namespace

void AddDrivePlaces(QFileDialog& dialog) {
  const std::vector<std::pair<QString, QUrl>> drives = {
      {QStringLiteral("C:"), QUrl::fromLocalFile(QString::fromStdString(HostPath("C:\\")))},
      {QStringLiteral("Z:"), QUrl::fromLocalFile(QString::fromStdString(HostPath("Z:\\")))}};
  // The places Qt starts with (the computer and the home folder), not those it kept from
  // earlier dialogs: these keep every prefix a dialog was ever opened on.
  QList<QUrl> urls = {QUrl(QStringLiteral("file:")), QUrl::fromLocalFile(QDir::homePath())};
  for (const auto& [name, url] : drives)
    if (!urls.contains(url)) urls << url;
  dialog.setSidebarUrls(urls);

  auto* sidebar = dialog.findChild<QListView*>(QStringLiteral("sidebar"));
  if (!sidebar || !sidebar->model()) return;
  QAbstractItemModel* model = sidebar->model();
  // The side bar names a place by its folder's name, and names it again whenever the folder
  // changes: the drive's name is put back each time.
  auto name = [model, drives] {
    for (int row = 0; row < model->rowCount(); ++row) {
      const QModelIndex index = model->index(row, 0);
      const QUrl url = model->data(index, kSidebarUrlRole).toUrl();
      for (const auto& [drive, driveUrl] : drives)
        if (url == driveUrl && model->data(index, Qt::DisplayRole).toString() != drive)
          model->setData(index, drive, Qt::DisplayRole);
    }
  };
  name();
  QObject::connect(model, &QAbstractItemModel::dataChanged, sidebar, name);
}

}  // namespace zt
