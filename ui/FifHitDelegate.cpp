#include "FifHitDelegate.h"

#include "FifHit.h"
#include "FifLineWindow.h"
#include "FifInput.h"
#include "FifJob.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QTextLayout>
#include <QToolTip>

#include <algorithm>

namespace Gui {
namespace Orba {

namespace {

constexpr int tabWidth = 8;
// Lines up to this length are measured whole to see whether they fit.
constexpr int measuredLength = 2000;

// The style lays out the whole text it is given to measure or place a row's
// text, however little of it a row shows: it gets at most `length` of it.
// Placing the text within a row needs only a line of it.
constexpr int placedLength = 200;
void cutForStyle(QString* text, int length)
{
    if (text->size() > length) {
        text->truncate(length);
        if (text->back().isHighSurrogate())
            text->chop(1);
    }
}

// A line with its tabs expanded to spaces and where each of its characters
// went: `at[i]` is the place of character i, `at[size]` the end.
struct Expanded
{
    explicit Expanded(const QString& line)
        : at(line.size() + 1)
    {
        text.reserve(line.size());
        for (int i = 0; i < line.size(); ++i) {
            at[i] = int(text.size());
            if (line.at(i) == QLatin1Char('\t'))
                text.append(QString(tabWidth - at[i] % tabWidth, QLatin1Char(' ')));
            else
                text.append(line.at(i));
        }
        at[line.size()] = int(text.size());
    }

    QString text;
    QVector<int> at;
};

// The characters from `at` back to the start, or on to the end, that a
// step takes: two for a surrogate pair.
int stepBack(const QString& text, int at)
{
    return at >= 2 && text.at(at - 1).isLowSurrogate() && text.at(at - 2).isHighSurrogate() ? 2 : 1;
}

int stepOn(const QString& text, int at)
{
    return at + 1 < text.size() && text.at(at).isHighSurrogate() ? 2 : 1;
}

// The part of a line wider than `room` that is shown: the characters
// [from, end), elided at the end when they are not the last (`text`); an
// ellipsis goes before them when `from` is not 0.
struct Window
{
    int from;
    int end;
    QString text;
};

Window windowOf(const QString& body, int matchStart, int matchEnd, const QFontMetrics& metrics,
                int room)
{
    const int ellipsisWidth = metrics.horizontalAdvance(QChar(0x2026));
    // A third of the room before the first match, the rest after it.
    int from = matchStart;
    for (int used = ellipsisWidth; from > 0;) {
        const int step = stepBack(body, from);
        used += metrics.horizontalAdvance(body.mid(from - step, step));
        if (used > room / 3)
            break;
        from -= step;
    }
    int to = from;
    int used = 0;
    for (; to < body.size() && used <= room - ellipsisWidth;) {
        const int step = stepOn(body, to);
        used += metrics.horizontalAdvance(body.mid(to, step));
        to += step;
    }
    // With the line's end in view, the room left shows more before.
    while (to >= body.size() && from > 0) {
        const int step = stepBack(body, from);
        used += metrics.horizontalAdvance(body.mid(from - step, step));
        if (used > room - ellipsisWidth)
            break;
        from -= step;
    }
    // Measured a character at a time, the text may come out wider than
    // shown whole: while its end cuts into the first match, start later.
    Window window{from, to, QString()};
    for (int attempt = 0; attempt < 4; ++attempt) {
        const QString piece = body.mid(window.from, to - window.from + 2);
        window.text = metrics.elidedText(piece, Qt::ElideRight,
                                         room - (window.from > 0 ? ellipsisWidth : 0));
        window.end = window.from + int(window.text == piece ? piece.size() : window.text.size() - 1);
        if (window.end >= matchEnd || window.from >= matchStart)
            break;
        window.from = qMin(matchStart, window.from + matchEnd - window.end + 1);
        if (window.from < body.size() && body.at(window.from).isLowSurrogate())
            ++window.from;
    }
    return window;
}

} // namespace

FifHitDelegate::FifHitDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

QVector<FifHitDelegate::Range> FifHitDelegate::matchRanges(const QRegExp& rx, const FifHit& hit,
                                                           int until)
{
    QVector<Range> ranges;
    if (!hit.hasMatchRange())
        return ranges;
    const int column = hit.column - hit.textStart;
    ranges.append(Range{column, hit.length});
    // On from the first match as QRegExp walks a text's matches, in the
    // part that is shown only: painting never searches a whole long line.
    const QString text = until < hit.text.size() ? hit.text.left(until) : hit.text;
    QRegExp walker = rx;
    for (int from = column + hit.length; from <= text.size();) {
        const int at = walker.indexIn(text, from, QRegExp::CaretAtZero);
        if (at < 0 || at >= until)
            break;
        const int length = walker.matchedLength();
        if (length > 0)
            ranges.append(Range{at, length});
        from = at + qMax(length, 1);
    }
    return ranges;
}

QVector<FifHitDelegate::Range> FifHitDelegate::matchRanges(const QModelIndex& index)
{
    const FifHit hit = index.data(Qt::UserRole).value<FifHit>();
    return hit.job ? matchRanges(hit.job->getInput().getRegExp(), hit) : QVector<Range>();
}

QColor FifHitDelegate::matchColor(const QPalette& palette, QPalette::ColorGroup group)
{
    // Between the base and the highlight: seen on both, and unlike either.
    const QColor base = palette.color(group, QPalette::Base);
    const QColor highlight = palette.color(group, QPalette::Highlight);
    const auto mix = [](int a, int b) { return (a * 3 + b * 2) / 5; };
    return QColor(mix(base.red(), highlight.red()), mix(base.green(), highlight.green()),
                  mix(base.blue(), highlight.blue()));
}

FifHit FifHitDelegate::partAround(const FifHit& hit, int chars)
{
    if (hit.text.size() <= chars)
        return hit;
    const bool known = hit.hasMatchRange();
    const int length = known ? qMin(hit.length, chars) : 0;
    FifHit part = hit;
    int start = 0;
    bool cut = false;
    part.text = FifLineWindow::cut(hit.text, known ? hit.column - hit.textStart : -1, length,
                                   2 * chars + length, &start, &cut);
    part.textStart = hit.textStart + start;
    part.cutAtEnd = hit.cutAtEnd || cut;
    // A match longer than the part ends before the mark.
    if (known)
        part.length = qMin(hit.length, int(part.text.size()) - (cut ? 1 : 0)
                                           - (hit.column - part.textStart));
    return part;
}

FifHitDelegate::Shown FifHitDelegate::shownText(const QString& prefix, const FifHit& wholeHit,
                                                const QFontMetrics& metrics, int width) const
{
    // Only what a row can show is laid out, however long the line.
    const FifHit hit = partAround(wholeHit, qMax(measuredLength, width));
    const bool known = hit.hasMatchRange();
    const int column = known ? hit.column - hit.textStart : 0;
    const int length = known ? hit.length : 0;
    const Expanded expanded(hit.text);
    int lead = 0;
    while (lead < hit.text.size() && hit.text.at(lead).isSpace())
        ++lead;
    const QString body = expanded.text.mid(expanded.at[lead]);
    // Where a character of the line is in `body`.
    const auto place = [&](int i) { return qMax(0, expanded.at[qBound(0, i, int(hit.text.size()))] - expanded.at[lead]); };

    Shown shown;
    shown.text = prefix;
    if (metrics.horizontalAdvance(prefix) > width / 2)
        shown.text = metrics.elidedText(prefix, Qt::ElideMiddle, width / 2);
    const int room = width - metrics.horizontalAdvance(shown.text);

    // The window [from, end) of `body`, shown from `bodyAt` of the text.
    int from = 0;
    int end = int(body.size());
    int bodyAt = int(shown.text.size());
    if (body.size() > measuredLength || metrics.horizontalAdvance(body) > room) {
        const Window window = windowOf(body, place(column), place(column + length), metrics, room);
        from = window.from;
        end = window.end;
        if (from > 0) {
            shown.text += QChar(0x2026);
            ++bodyAt;
        }
        shown.text += window.text;
    } else {
        shown.text += body;
    }

    // The matches in what is shown, found up to its end.
    const int until = int(std::lower_bound(expanded.at.cbegin() + lead, expanded.at.cend(),
                                           expanded.at[lead] + end)
                          - expanded.at.cbegin());
    for (const Range& range : matchRanges(regExpOf(hit), hit, until)) {
        const int start = qMax(place(range.start), from);
        const int stop = qMin(place(range.start + range.length), end);
        if (stop > start)
            shown.matches.append(Range{bodyAt + start - from, stop - start});
    }
    return shown;
}

void FifHitDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    const FifHit hit = index.data(Qt::UserRole).value<FifHit>();
    // File rows are the style's; hit rows are drawn here, with or without a
    // match, so that a long line is never laid out whole.
    if (hit.line < 0 || !opt.text.endsWith(hit.text)) {
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        return;
    }
    // Within the space the style gives the text, as it lays text out.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    QStyleOptionViewItem placed = opt;
    cutForStyle(&placed.text, placedLength);
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &placed, widget)
                               .adjusted(margin, 0, -margin, 0);
    const Shown shown = shownText(opt.text.left(opt.text.size() - hit.text.size()), hit,
                                  opt.fontMetrics, textRect.width());

    // The style paints the row without its text: background, selection, focus.
    opt.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : !(opt.state & QStyle::State_Active) ? QPalette::Inactive
                                                                             : QPalette::Normal;
    const bool selected = opt.state & QStyle::State_Selected;
    QVector<QTextLayout::FormatRange> formats;
    for (const Range& range : shown.matches) {
        QTextLayout::FormatRange format;
        format.start = range.start;
        format.length = range.length;
        format.format.setBackground(matchColor(opt.palette, group));
        format.format.setForeground(opt.palette.color(group, QPalette::Text));
        formats.append(format);
    }

    QTextLayout layout(shown.text, opt.font);
    QTextOption textOption(Qt::AlignLeft | Qt::AlignAbsolute);
    textOption.setWrapMode(QTextOption::NoWrap);
    textOption.setTextDirection(opt.direction);
    layout.setTextOption(textOption);
    layout.setFormats(formats);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(textRect.width());
    layout.endLayout();
    const QSize size = QSizeF(line.naturalTextWidth(), line.height()).toSize();

    painter->save();
    painter->setClipRect(textRect, Qt::IntersectClip);
    painter->setPen(opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    layout.draw(painter,
                QStyle::alignedRect(opt.direction, opt.displayAlignment, size, textRect).topLeft());
    painter->restore();
}

QSize FifHitDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // A row is as high as any; its width is measured on what a row can show.
    cutForStyle(&opt.text, measuredLength);
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    return style->sizeFromContents(QStyle::CT_ItemViewItem, &opt, QSize(), widget);
}

bool FifHitDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                               const QStyleOptionViewItem& option, const QModelIndex& index)
{
    const FifHit hit = index.data(Qt::UserRole).value<FifHit>();
    if (event->type() != QEvent::ToolTip || hit.line < 0 || hit.text.size() <= measuredLength)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    // A long line's tip is the part around its match, not the whole line.
    QToolTip::showText(event->globalPos(), partAround(hit, measuredLength / 2).text, view);
    return true;
}

QRegExp FifHitDelegate::regExpOf(const FifHit& hit) const
{
    if (!hit.job)
        return QRegExp();
    const FifInput input = hit.job->getInput();
    const QString key = QStringLiteral("%1/%2/%3/%4")
                            .arg(input.matchType)
                            .arg(input.matchCase)
                            .arg(input.matchWord)
                            .arg(input.what);
    if (key != regExpKey) {
        regExpKey = key;
        regExp = input.getRegExp();
    }
    return regExp;
}

} // namespace Orba
} // namespace Gui
