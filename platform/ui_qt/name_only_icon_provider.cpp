// File icons and types from names only (see the header).
#include "name_only_icon_provider.h"

#include <QFileInfo>

namespace ui_qt {

QIcon NameOnlyIconProvider::icon(const QFileInfo& info) const {
  if (info.isRoot()) return icon(Drive);
  if (info.isDir()) return icon(Folder);
  return icon(File);
}

QString NameOnlyIconProvider::type(const QFileInfo& info) const {
  if (info.isRoot()) return QStringLiteral("Drive");
  if (info.isDir()) return QStringLiteral("Folder");
  // isFile() is true for regular files only (after following a link).
  if (!info.isFile()) return QStringLiteral("Special file");
  QMimeType guess = mimeTypes_.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
  if (guess.isDefault()) {
    QString suffix = info.suffix();
    return suffix.isEmpty() ? QStringLiteral("File") : suffix.toUpper() + QStringLiteral(" file");
  }
  return guess.comment().isEmpty() ? guess.name() : guess.comment();
}

}  // namespace ui_qt
