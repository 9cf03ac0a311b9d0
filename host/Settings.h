#pragma once

#include "orba_host_export.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <memory>

class QSettings;

namespace Gui {
namespace Orba {

// The application's settings store: values under key paths "group/key".
// With a file name the values live in an INI file and keep their types
// (string lists, bools, ints) across runs; without one they live in memory
// only, which is what tests want.
//
// A store never fails its caller. A file that cannot be read, or that is
// damaged and cannot be replaced (the user made it read-only), is left
// alone and the store keeps its values in memory. A damaged file that can be
// replaced is kept beside the new one as "<name>.corrupt" (or
// "<name>.corrupt.1", ".2", ... when earlier ones are there) and every key
// Qt could read from it is carried into the new one. isPersistent() tells
// whether values reach the file, getNotice() what the user should be told.
class ORBA_HOST_EXPORT Settings
{
public:
    explicit Settings(const QString& fileName = QString());
    ~Settings();

    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    QVariant getValue(const QString& keyPath,
                      const QVariant& defaultValue = QVariant()) const;
    void setValue(const QString& keyPath, const QVariant& value);

    // Writes pending values to the file; a memory store has nothing to do.
    void sync();

    // The INI file's name, empty for a memory store.
    QString getFileName() const;

    // Whether values set now will be there in the next run: false for a
    // memory store, for a file that could not be read, and once the file
    // or its folder could not be written. Values set in the meantime are
    // still read back for the rest of this run.
    bool isPersistent() const;

    // What the user should be told once about the file as it was opened:
    // damaged (and kept where), or not to be written; empty when all is well.
    QString getNotice() const;

private:
    void openFile();
    void replaceDamagedFile();
    // Moves what the file holds into memory and lets go of the file.
    void keepInMemory();
    // The first free name for a damaged file kept aside, empty if none.
    QString corruptName() const;
    // A value or type entry, from the file or from memory.
    QVariant read(const QString& key) const;
    void write(const QString& key, const QVariant& value);

    QString fileName;
    std::unique_ptr<QSettings> file;
    QHash<QString, QVariant> memory;
    bool writable = false;
    QString notice;
};

} // namespace Orba
} // namespace Gui
