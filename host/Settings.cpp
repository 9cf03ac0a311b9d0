#include "Settings.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>

namespace Gui {
namespace Orba {

namespace {

// INI files store text only, so the type of each value that is not a
// string is kept beside it under this group and restored when the value
// is read back.
const QString typeGroup = QStringLiteral("ValueTypes");

// QSettings folds "a//b" and "/a/b/" into "a/b"; the type entry must
// follow the same key as the value.
QString normalized(const QString& keyPath)
{
    return keyPath.split(QLatin1Char('/'), Qt::SkipEmptyParts).join(QLatin1Char('/'));
}

// One key below typeGroup per value: "%" and "/" are escaped so that
// different key paths never share a type entry.
QString typeKey(const QString& keyPath)
{
    QString key = normalized(keyPath);
    key.replace(QLatin1Char('%'), QLatin1String("%25"));
    key.replace(QLatin1Char('/'), QLatin1String("%2F"));
    return typeGroup + QLatin1Char('/') + key;
}

QString text(const char* source)
{
    return QCoreApplication::translate("Gui::Orba::Settings", source);
}

} // namespace

Settings::Settings(const QString& name)
    : fileName(name)
{
    if (!fileName.isEmpty())
        openFile();
}

Settings::~Settings()
{
    if (file)
        file->sync();
}

void Settings::openFile()
{
    const QFileInfo info(fileName);
    // Writing to a file we cannot read would throw away what it holds.
    if (info.exists() && (!info.isFile() || !info.isReadable())) {
        notice = text("The settings file %1 cannot be read; settings are kept for this "
                      "session only.")
                     .arg(fileName);
        return;
    }

    file = std::make_unique<QSettings>(fileName, QSettings::IniFormat);
    // Sections are parsed on first use; parse them all now so that damage
    // shows up here rather than in the middle of the session.
    file->allKeys();
    const bool damaged = file->status() == QSettings::FormatError;
    // A file the user made read-only is theirs: it is neither written nor
    // replaced, also where the system would allow it (root).
    if (info.exists() && (!info.isWritable() || !info.permission(QFileDevice::WriteOwner))) {
        keepInMemory();
        notice = damaged ? text("The settings file %1 is damaged and read-only; what could be "
                                "read of it is used, and settings are kept for this session "
                                "only.")
                         : text("The settings file %1 is read-only; settings are kept for this "
                                "session only.");
        notice = notice.arg(fileName);
        return;
    }
    if (damaged)
        replaceDamagedFile();
    if (!file)
        return;
    writable = file->status() == QSettings::NoError && file->isWritable();
    if (!writable && notice.isEmpty())
        notice = text("The settings file %1 cannot be written; settings are kept for this "
                      "session only.")
                     .arg(fileName);
}

void Settings::keepInMemory()
{
    // Every key Qt could read, the entries that keep the values' types among them.
    const QStringList keys = file->allKeys();
    for (const QString& key : keys) {
        // A key Qt cannot name again (an empty one, "g/") holds nothing it can read.
        if (file->contains(key))
            memory.insert(key, file->value(key));
    }
    file.reset();
}

void Settings::replaceDamagedFile()
{
    keepInMemory();
    const QString keep = corruptName();
    if (keep.isEmpty() || !QFile::rename(fileName, keep)) {
        notice = text("The settings file %1 is damaged and cannot be replaced; what could be "
                      "read of it is used, and settings are kept for this session only.")
                     .arg(fileName);
        return;
    }
    file = std::make_unique<QSettings>(fileName, QSettings::IniFormat);
    for (auto it = memory.cbegin(); it != memory.cend(); ++it)
        file->setValue(it.key(), it.value());
    memory.clear();
    file->sync();
    notice = text("The settings file %1 was damaged: it is kept as %2, and what could be read "
                  "of it was carried over.")
                 .arg(fileName, keep);
}

QString Settings::corruptName() const
{
    // Earlier damaged files are kept too: the first free number follows.
    for (int i = 0; i < 1000; ++i) {
        const QString name = fileName + QStringLiteral(".corrupt")
                             + (i > 0 ? QLatin1Char('.') + QString::number(i) : QString());
        const QFileInfo info(name);
        if (!info.exists() && !info.isSymLink())
            return name;
    }
    return QString();
}

QVariant Settings::read(const QString& key) const
{
    return file ? file->value(key) : memory.value(normalized(key));
}

void Settings::write(const QString& key, const QVariant& value)
{
    if (file)
        file->setValue(key, value);
    else
        memory.insert(normalized(key), value);
}

QVariant Settings::getValue(const QString& keyPath, const QVariant& defaultValue) const
{
    const QVariant stored = read(keyPath);
    const int typeId = read(typeKey(keyPath)).toInt();
    if (typeId == QMetaType::QStringList && !stored.isValid())
        return QStringList(); // an empty list is written as an invalid value
    if (!stored.isValid())
        return defaultValue;
    if (typeId > 0 && stored.typeId() != typeId) {
        QVariant typed = stored;
        if (typed.convert(QMetaType(typeId)))
            return typed;
    }
    return stored;
}

void Settings::setValue(const QString& keyPath, const QVariant& value)
{
    write(keyPath, value);
    // Only Qt's own types have ids that stay the same from run to run.
    if (value.isValid() && value.typeId() != QMetaType::QString
        && value.typeId() < QMetaType::User)
        write(typeKey(keyPath), value.typeId());
    else if (file)
        file->remove(typeKey(keyPath));
    else
        memory.remove(typeKey(keyPath));
}

void Settings::sync()
{
    if (file)
        file->sync();
}

QString Settings::getFileName() const
{
    return fileName;
}

bool Settings::isPersistent() const
{
    return file && writable && file->status() == QSettings::NoError;
}

QString Settings::getNotice() const
{
    return notice;
}

} // namespace Orba
} // namespace Gui
