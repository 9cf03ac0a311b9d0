/*
 * Names where the last search and its options are kept in the settings store, and reads and writes
 * them there. Each path is a group (find bar or find-in-files) joined to a key. A read takes a
 * value only when it is present and converts to the wanted type; otherwise the caller's value or
 * default stays. A null store makes every read give its default and every write do nothing. Match
 * types are translated both ways, so RegExp2 is stored as RegExp.
 */
#include "FifSettings.h"

#include "FifInput.h"
#include "FifSearch.h"
#include "Settings.h"

#include <QStringList>
#include <QVariant>

namespace Gui {
namespace Orba {

namespace {

QString keyPath(const QString& group, const QString& key)
{
    // "Find-In-Files" and "ThreadCount" give "Find-In-Files/ThreadCount"; an empty group gives an
    // empty path, which store() then skips.
    return group.isEmpty() ? QString() : group + QLatin1Char('/') + key;
}

bool readBool(Settings* settings, const QString& path, bool* result)
{
    QVariant value = settings->getValue(path, QVariant());
    // A missing value is null, and one that will not convert to bool fails. In both cases `result`
    // is left untouched, so the caller's default stands.
    if (value.isNull() || !value.convert(QMetaType::fromType<bool>()))
        return false;
    *result = value.toBool();
    return true;
}

bool readInt(Settings* settings, const QString& path, int* result)
{
    const QVariant value = settings->getValue(path, QVariant());
    bool ok = false;
    // A null value never reaches toInt(), so `ok` stays false. Text such as "abc" also leaves `ok`
    // false, and `result` is not written.
    const int number = value.isNull() ? 0 : value.toInt(&ok);
    if (ok)
        *result = number;
    return ok;
}

void store(Settings* settings, const QString& path, const QVariant& value)
{
    if (!path.isEmpty())
        settings->setValue(path, value);
}

} // namespace

// The keys are public fields; changing one moves where that value is read and written.
FifSettings::FifSettings()
    : findInFilesGroup(QStringLiteral("Find-In-Files"))
    , findBarGroup(QStringLiteral("FindBar"))
    , findWhatKey(QStringLiteral("Find what"))
    , matchCaseKey(QStringLiteral("MatchCase"))
    , matchWordKey(QStringLiteral("MatchWord"))
    , matchTypeKey(QStringLiteral("MatchType"))
    , whereKey(QStringLiteral("WhereKey"))
    , filterKey(QStringLiteral("CurrentFilterKey"))
    , includeSubFolderKey(QStringLiteral("IncludeSubFolderKey"))
    , threadCountKey(QStringLiteral("ThreadCount"))
    , skipIgnoredKey(QStringLiteral("SkipIgnored"))
    , groupByFileKey(QStringLiteral("GroupByFile"))
    , resultLimitKey(QStringLiteral("ResultLimit"))
{
}

QString FifSettings::getFindWhatKeyPath() const { return keyPath(findBarGroup, findWhatKey); }
QString FifSettings::getMatchCaseKeyPath() const { return keyPath(findBarGroup, matchCaseKey); }
QString FifSettings::getMatchWordKeyPath() const { return keyPath(findBarGroup, matchWordKey); }
QString FifSettings::getMatchTypeKeyPath() const { return keyPath(findBarGroup, matchTypeKey); }
QString FifSettings::getWhereKeyPath() const { return keyPath(findInFilesGroup, whereKey); }
QString FifSettings::getFilterKeyPath() const { return keyPath(findInFilesGroup, filterKey); }

QString FifSettings::getIncludeSubFolderKeyPath() const
{
    return keyPath(findInFilesGroup, includeSubFolderKey);
}

QString FifSettings::getThreadCountKeyPath() const
{
    return keyPath(findInFilesGroup, threadCountKey);
}

QString FifSettings::getSkipIgnoredKeyPath() const
{
    return keyPath(findInFilesGroup, skipIgnoredKey);
}

QString FifSettings::getGroupByFileKeyPath() const
{
    return keyPath(findInFilesGroup, groupByFileKey);
}

QString FifSettings::getResultLimitKeyPath() const
{
    return keyPath(findInFilesGroup, resultLimitKey);
}

QString FifSettings::getWhatString(Settings* settings) const
{
    // The text is stored as a history list, and only its first entry is returned.
    return settings ? getFirstStringOfKey(settings, getFindWhatKeyPath()) : QString();
}

QString FifSettings::getWhereString(Settings* settings) const
{
    return settings ? getFirstStringOfKey(settings, getWhereKeyPath()) : QString();
}

QString FifSettings::getFilterString(Settings* settings) const
{
    if (!settings)
        return QString();
    const QVariant value = settings->getValue(getFilterKeyPath(), QVariant());
    // Unlike the text and the folders, the filter is one string, not a history.
    return value.isNull() ? QString() : value.toString();
}

QStringList FifSettings::getWhatHistory(Settings* settings) const
{
    return settings ? getList(settings, getFindWhatKeyPath()) : QStringList();
}

QStringList FifSettings::getWhereHistory(Settings* settings) const
{
    return settings ? getList(settings, getWhereKeyPath()) : QStringList();
}

int FifSettings::getThreadCount(Settings* settings) const
{
    int count = 0;
    if (settings)
        readInt(settings, getThreadCountKeyPath(), &count);
    // `count` stays 0 when nothing usable is stored. A stored 100 on 8 cores becomes 32; a stored
    // -3 gives 0.
    return count > 0 ? FifSearch::boundedThreadCount(count) : 0;
}

bool FifSettings::getGroupByFile(Settings* settings, bool fallback) const
{
    bool grouped = fallback;
    if (settings)
        readBool(settings, getGroupByFileKeyPath(), &grouped);
    return grouped;
}

int FifSettings::getResultLimit(Settings* settings) const
{
    int limit = defaultResultLimit;
    // readInt() has already written a negative number into `limit`, so it is put back to the
    // default. For example, -5 becomes 200000, while 0 is kept and means no limit.
    if (settings && readInt(settings, getResultLimitKeyPath(), &limit) && limit < 0)
        limit = defaultResultLimit;
    return limit;
}

void FifSettings::setGroupByFile(Settings* settings, bool grouped) const
{
    if (settings)
        store(settings, getGroupByFileKeyPath(), grouped);
}

void FifSettings::readInput(Settings* settings, FifInput& input) const
{
    if (!settings)
        return;
    const QString storedWhat = getWhatString(settings);
    // Empty stored strings do not overwrite what `input` already holds.
    if (!storedWhat.isEmpty())
        input.what = storedWhat;
    const QString storedWhere = getWhereString(settings);
    if (!storedWhere.isEmpty())
        input.where = storedWhere;
    const QString storedFilter = getFilterString(settings);
    if (!storedFilter.isEmpty())
        input.filter = storedFilter;

    // `flag` is reused by each read below; it is only used after a read has just set it.
    bool flag = false;
    if (readBool(settings, getMatchCaseKeyPath(), &flag))
        input.matchCase = flag ? Qt::CaseSensitive : Qt::CaseInsensitive;
    if (readBool(settings, getMatchWordKeyPath(), &flag))
        input.matchWord = flag;
    if (readBool(settings, getIncludeSubFolderKeyPath(), &flag))
        input.includeSubFolders = flag;
    if (readBool(settings, getSkipIgnoredKeyPath(), &flag))
        input.skipIgnored = flag;
    int type = 0;
    // If no number is stored, `matchType` keeps its current value.
    if (readInt(settings, getMatchTypeKeyPath(), &type)) {
        // The store keeps RegExp (0) where a request carries RegExp2; other
        // numbers are not a match type.
        if (type == QRegExp::RegExp)
            input.matchType = QRegExp::RegExp2;
        else if (type == QRegExp::Wildcard || type == QRegExp::FixedString)
            input.matchType = type;
    }
}

void FifSettings::writeInput(Settings* settings, const FifInput& input,
                             const QStringList& whatHistory, const QStringList& whereHistory) const
{
    if (!settings)
        return;
    // The whole histories are written here, while readInput() takes only their first entries.
    store(settings, getFindWhatKeyPath(), whatHistory);
    store(settings, getMatchCaseKeyPath(), input.matchCase == Qt::CaseSensitive);
    store(settings, getMatchWordKeyPath(), input.matchWord);
    // The reverse of readInput()'s mapping: RegExp2 is stored as RegExp, and other types are
    // stored as they are.
    store(settings, getMatchTypeKeyPath(),
          input.matchType == QRegExp::RegExp2 ? int(QRegExp::RegExp) : input.matchType);
    store(settings, getWhereKeyPath(), whereHistory);
    // An empty filter leaves the previously stored one in place.
    if (!input.filter.isEmpty())
        store(settings, getFilterKeyPath(), input.filter);
    store(settings, getIncludeSubFolderKeyPath(), input.includeSubFolders);
    store(settings, getSkipIgnoredKeyPath(), input.skipIgnored);
}

QString FifSettings::getFirstStringOfKey(Settings* settings, const QString& path) const
{
    const QStringList list = getList(settings, path);
    // The first entry is the most recent one.
    return list.isEmpty() ? QString() : list.constFirst();
}

QStringList FifSettings::getList(Settings* settings, const QString& path) const
{
    const QVariant value = settings->getValue(path, QVariant());
    // Null means nothing is stored; this is the only place that tells an absent list apart from a
    // stored one.
    return value.isNull() ? QStringList() : value.toStringList();
}

} // namespace Orba
} // namespace Gui
