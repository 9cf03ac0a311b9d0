#include "FifInput.h"

#include "FifPatternLimits.h"
#include "FifSettings.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <dirent.h>

namespace Gui {
namespace Orba {

namespace {

// Only '*' and '?' are wildcards; everything else matches itself. A run of
// '*' matches what one does and is written as one: QRegExp joins each ".*"
// with every one after it, in time and memory growing with the square of
// the run's length.
QString wildcardToRegExp(const QString& pattern)
{
    QString single;
    single.reserve(pattern.size());
    for (const QChar c : pattern) {
        if (c != QLatin1Char('*') || !single.endsWith(QLatin1Char('*')))
            single.append(c);
    }
    QString rx = QRegExp::escape(single);
    rx.replace(QLatin1String("\\?"), QLatin1String("."), Qt::CaseSensitive);
    rx.replace(QLatin1String("\\*"), QLatin1String(".*"), Qt::CaseSensitive);
    return rx;
}

// A long pattern is named by its start: a message box lays out all its
// text, which takes it 0.7 s for 100,000 characters.
QString shownPattern(const QString& pattern)
{
    constexpr qsizetype most = 200;
    if (pattern.size() <= most)
        return pattern;
    const qsizetype cut = pattern.at(most - 1).isHighSurrogate() ? most - 1 : most;
    return pattern.left(cut) + QChar(0x2026);  // HORIZONTAL ELLIPSIS
}

QString wordBounded(const QString& pattern)
{
    return QLatin1String("\\b(") + pattern + QLatin1String(")\\b");
}

// Why `folder` cannot be read as a folder, in the system's words; empty
// when it can.
QString folderProblem(const QString& folder)
{
    DIR* opened = opendir(QFile::encodeName(folder).constData());
    if (!opened)
        return QString::fromLocal8Bit(std::strerror(errno));
    closedir(opened);
    return QString();
}

} // namespace

FifInput::FifInput(const QString& filterText)
    : where(QDir::toNativeSeparators(QDir::currentPath()))
    , filter(filterText.isEmpty() ? QStringLiteral("*") : filterText)
    , matchCase(Qt::CaseInsensitive)
    , matchType(QRegExp::FixedString)
    , includeSubFolders(true)
    , matchWord(false)
    , skipIgnored(false)
{
}

FifInput::FifInput(const FifInput& other) = default;
FifInput& FifInput::operator=(const FifInput& other) = default;
FifInput::~FifInput() = default;

bool FifInput::isValid() const
{
    QString title;
    QString message;
    return check(&title, &message);
}

bool FifInput::check(QString* title, QString* message) const
{
    if (what.isEmpty()) {
        *title = QObject::tr("Empty Expression");
        *message = QObject::tr("Please enter the search expression in the \"Find what:\" field.");
        return false;
    }
    const QRegExp rx = getRegExp();
    // Bounded before QRegExp compiles it: some short patterns would take it
    // minutes, gigabytes, or crash it.
    QString error = FifPatternLimits::check(rx);
    if (error.isEmpty() && !rx.isValid())
        error = rx.errorString();
    if (!error.isEmpty()) {
        *title = QObject::tr("Bad Expression");
        // One pass, so that a "%2" in Qt's error text stays as it is.
        *message = QObject::tr("%1: \"%2\"").arg(error, shownPattern(what));
        return false;
    }
    return true;
}

bool FifInput::checkFolders(QString* title, QString* message) const
{
    for (const QString& folder : getFolders()) {
        const QString problem = folderProblem(folder);
        if (!problem.isEmpty()) {
            *title = QObject::tr("Bad Folder");
            *message = QObject::tr("%1: \"%2\"").arg(problem, QDir::toNativeSeparators(folder));
            return false;
        }
    }
    return true;
}

QStringList FifInput::getFolders() const
{
    QStringList folders;
    for (const QString& part : where.split(QObject::tr(";"), Qt::SkipEmptyParts)) {
        if (part == QObject::tr("Current Directory"))
            folders << QDir::currentPath();
        else if (part == QObject::tr("Home Directory"))
            folders << QDir::homePath();
        else if (part == QObject::tr("Root Directory"))
            folders << QDir::rootPath();
        else
            folders << part;
    }
    return folders;
}

QRegExp FifInput::getRegExp() const
{
    QRegExp rx;
    rx.setCaseSensitivity(matchCase == Qt::CaseSensitive ? Qt::CaseSensitive
                                                         : Qt::CaseInsensitive);
    QString pattern = what;
    int syntax = matchType;
    switch (matchType) {
    case QRegExp::FixedString:
        if (matchWord) {
            pattern = wordBounded(QRegExp::escape(what));
            syntax = QRegExp::RegExp2;
        }
        break;
    case QRegExp::Wildcard:
        pattern = wildcardToRegExp(what);
        if (matchWord)
            pattern = wordBounded(pattern);
        syntax = QRegExp::RegExp2;
        break;
    case QRegExp::RegExp2:
        if (matchWord)
            pattern = wordBounded(what);
        break;
    default:
        break;
    }
    rx.setPattern(pattern);
    // A stored value outside Qt's syntaxes must not reach QRegExp as an enum.
    if (syntax >= QRegExp::RegExp && syntax <= QRegExp::W3CXmlSchema11)
        rx.setPatternSyntax(QRegExp::PatternSyntax(syntax));
    return rx;
}

QString FifInput::toString() const
{
    if (what.isEmpty())
        return QString();

    QString text;
    switch (matchType) {
    case QRegExp::RegExp2:
        text = QObject::tr("Find regular expression \"%1\"").arg(what);
        break;
    case QRegExp::Wildcard:
        text = QObject::tr("Find wildcard \"%1\"").arg(what);
        break;
    default:
        text = QObject::tr("Find \"%1\"").arg(what);
        break;
    }
    if (matchCase == Qt::CaseSensitive)
        text += QObject::tr(", case sensitive");
    if (matchWord)
        text += QObject::tr(", match word");
    if (includeSubFolders)
        text += QObject::tr(", include subfolders");
    if (skipIgnored)
        text += QObject::tr(", skip files ignored by Git");
    if (!where.isEmpty())
        text += QObject::tr(", in folders \"%1\"").arg(where);
    if (!filter.isEmpty())
        text += QObject::tr(", in file type \"%1\"").arg(filter);
    return text;
}

void FifInput::setContents(Settings* settings)
{
    FifSettings().readInput(settings, *this);
}

} // namespace Orba
} // namespace Gui
