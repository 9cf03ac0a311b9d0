/*
 * Gives a hit its printable and path forms and a way back to the main window; each answers empty
 * or null for an invalid hit, one with a line below 0 or whose job no longer exists.
 */
#include "FifHit.h"

#include "FifJob.h"
#include "FifManager.h"

#include <QDir>
#include <QFileInfo>

namespace Gui {
namespace Orba {

// A line of -1 makes a default hit invalid, so every method here answers empty or null for it.
FifHit::FifHit()
    : line(-1)
    , offset(-1)
    , rawOffset(-1)
    , column(-1)
    , length(0)
    , textStart(0)
    , cutAtEnd(false)
{
}

FifHit::FifHit(const QString& fileName, int lineNumber, const QString& lineText, int off,
               int rawOff, FifJob* owner)
    : job(owner)
    , file(fileName)
    , line(lineNumber)
    , offset(off)
    , rawOffset(rawOff)
    , text(lineText)
    , column(-1)
    , length(0)
    , textStart(0)
    , cutAtEnd(false)
{
}

QString FifHit::toString() const
{
    if (!isValid())
        return QString();
    // One pass, so that a "%2" inside a file name or line stays as it is.
    return QStringLiteral("%1 (%2): %3")
        .arg(QDir::toNativeSeparators(file), QString::number(line), text);
}

QString FifHit::getCanonicalFilePath() const
{
    if (!isValid())
        return QString();
    QFileInfo info(file);
    // isValid() above has shown the job still exists, so `job` is reached here only while it
    // lives.
    if (info.isRelative())
        info.setFile(job->getWorkingDir(), file);
    return info.canonicalFilePath();
}

MainWindow* FifHit::getMainWindow() const
{
    if (!isValid())
        return nullptr;
    // Null unless the job's parent is a FifManager.
    if (auto* manager = qobject_cast<FifManager*>(job->parent()))
        return manager->getMainWindow();
    return nullptr;
}

} // namespace Orba
} // namespace Gui
