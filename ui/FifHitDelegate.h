#pragma once

#include "fif_export.h"

#include "FifHit.h"

#include <QPalette>
#include <QStyledItemDelegate>
#include <QVector>
#include <QtCore5Compat/QRegExp>

#include <climits>

namespace Gui {
namespace Orba {

// Paints a result row as the style would, with every match of the search
// on its line marked. Only the rows shown are painted, and only then are
// the matches after the hit's first one looked for, so a hit does not grow.
// The line is shown as a code editor shows it: tabs expanded, leading white
// space dropped, and, when it is wider than the row, a window of it around
// its first match, elided at either end. The model's text stays as it is.
// However long the line, only the part a row can show is laid out, measured
// or searched.
class FIF_EXPORT FifHitDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit FifHitDelegate(QObject* parent = nullptr);

    // Characters of a text: where they start and how many there are.
    struct Range
    {
        int start = -1;
        int length = 0;
    };
    // The matches in `hit`'s line: its first match, then those `rx` finds
    // after it that start before `until`. Empty when the hit tells no match.
    static QVector<Range> matchRanges(const QRegExp& rx, const FifHit& hit, int until = INT_MAX);
    // The same for a row, with the expression of the search that found it.
    static QVector<Range> matchRanges(const QModelIndex& index);
    // The background of a marked match, selected row or not.
    static QColor matchColor(const QPalette& palette, QPalette::ColorGroup group);

    // What a row of `hit` shows within `width` pixels after the row's
    // `prefix` (file and line): the text painted and the matches in it.
    struct Shown
    {
        QString text;
        QVector<Range> matches;
    };
    Shown shownText(const QString& prefix, const FifHit& hit, const QFontMetrics& metrics,
                    int width) const;
    // The hit with its text cut to at most about `chars` characters either
    // side of its first match (of its start when it tells none), marked at a
    // cut as a hit's window is: what painting and tips work on.
    static FifHit partAround(const FifHit& hit, int chars);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

private:
    QRegExp regExpOf(const FifHit& hit) const;

    // The expression of the search last painted, kept while its request is.
    mutable QString regExpKey;
    mutable QRegExp regExp;
};

} // namespace Orba
} // namespace Gui
