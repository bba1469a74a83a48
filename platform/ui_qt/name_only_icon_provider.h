// Icons and type names for the file dialogs' list, guessed from names alone.
//
// Qt's own provider asks the MIME database about each file, and the database reads
// the first bytes of any file whose name does not settle it. In /proc that read
// waits for ever (/proc/kmsg), and a FIFO or a device may block or have side
// effects, all on the GUI thread: the dialog would freeze unpainted. This provider
// never opens a file: folders get the folder icon, regular files the file icon and
// a type from their extension, everything else (FIFOs, devices, sockets) a plain
// "Special file".
#pragma once

#include <QFileIconProvider>
#include <QMimeDatabase>

namespace ui_qt {

class NameOnlyIconProvider : public QFileIconProvider {
 public:
  using QFileIconProvider::icon;
  QIcon icon(const QFileInfo& info) const override;
  QString type(const QFileInfo& info) const override;

 private:
  QMimeDatabase mimeTypes_;
};

}  // namespace ui_qt
