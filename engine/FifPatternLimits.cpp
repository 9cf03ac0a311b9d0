#include "FifPatternLimits.h"

#include <QObject>

#include <vector>

namespace Gui {
namespace Orba {

namespace {

// What QRegExp builds for a part of an expression, in numbers (doubles, so
// that products of counts cannot overflow).
struct Box
{
    bool nullable = true;  // may match the empty text; zero-width parts too
    double first = 0;      // states that can start it
    double last = 0;       // states that can end it
    double size = 0;       // states, joins and parts
    double lookaheads = 0; // look-aheads of its own level, repeats written out
    // The anchors a path passing the part without a character carries, when
    // nullable: 0 for none, else the leaves of QRegExp's tree of choices.
    double skip = 0;
    double choices = 0;  // nodes of such trees, repeats written out
};

Box item(double size)
{
    return Box{false, 1, 1, size};
}

Box zeroWidth(double size, double anchors = 0, double lookaheads = 0, double choices = 0)
{
    return Box{true, 0, 0, size, lookaheads, anchors, choices};
}

// Anchors in a row: every choice of the one with every choice of the other.
double anchorCat(double a, double b)
{
    return a == 0 ? b : b == 0 ? a : a * b;
}

// `a` then `b`: every state that can end `a` is joined with every one that
// can start `b`.
Box cat(const Box& a, const Box& b)
{
    Box out{a.nullable && b.nullable, a.first + (a.nullable ? b.first : 0),
            b.last + (b.nullable ? a.last : 0), a.size + b.size + a.last * b.first,
            a.lookaheads + b.lookaheads};
    out.skip = out.nullable ? anchorCat(a.skip, b.skip) : 0;
    out.choices = a.choices + b.choices;
    return out;
}

// A choice between passing without anchors and passing one anchor is no
// choice at all; any other is a node of QRegExp's tree.
double anchorAlt(double a, double b)
{
    if ((a == 0 && b <= 1) || (b == 0 && a <= 1))
        return 0;
    return qMax(a, 1.0) + qMax(b, 1.0);
}

double anchorAlt(const Box& a, const Box& b)
{
    if (a.nullable && b.nullable)
        return anchorAlt(a.skip, b.skip);
    return a.nullable ? a.skip : b.nullable ? b.skip : 0;
}

Box alt(const Box& a, const Box& b)
{
    const double skip = anchorAlt(a, b);
    return Box{a.nullable || b.nullable, a.first + b.first, a.last + b.last, a.size + b.size + 1,
               a.lookaheads + b.lookaheads, skip,
               a.choices + b.choices + (a.nullable && b.nullable && skip > 0 ? 1 : 0)};
}

// `b` from `least` to `most` times (`most` < 0: without end) as QRegExp
// writes it out: the required copies in a row, then each optional copy
// nested in the one before, or a loop from its end to its start. Copies
// stop once the size passes `limit`; every copy adds at least one.
Box repeat(const Box& b, int least, int most, double limit)
{
    Box out;
    const int copies = most < 0 ? qMax(least - 1, 0) : least;
    for (int n = 0; n < copies && out.size <= limit; ++n)
        out = cat(out, b);
    Box rest;
    if (most < 0) {
        rest = b;
        rest.nullable = b.nullable || least == 0;
        rest.size += b.last * b.first;
    }
    for (int n = least; n < most && rest.size <= limit; ++n) {
        rest = cat(b, rest);
        rest.skip = rest.nullable ? anchorAlt(rest.skip, 0) : 0;  // or not at all
        rest.choices += rest.skip > 0 ? 1 : 0;
        rest.nullable = true;
    }
    return cat(out, rest);
}

// QRegExp ties back references together in lists it searches for each new
// one: 300 in a row take it 28 ms, 1,000 take 220 ms.
constexpr double backReferenceCost = 100;
// A look-ahead is compiled as an expression of its own, once per copy.
constexpr double lookaheadCost = 100;

// Reads a pattern once, left to right, with a stack of the open groups in
// place of recursion.
class Estimator
{
public:
    Estimator(const QString& pattern, QRegExp::PatternSyntax syntax)
        : p(pattern)
        , regExp(syntax == QRegExp::RegExp || syntax == QRegExp::RegExp2
                 || syntax == QRegExp::W3CXmlSchema11)
        , wildcard(syntax == QRegExp::Wildcard || syntax == QRegExp::WildcardUnix)
    {
        frames.emplace_back();
    }

    FifPatternLimits::Estimate run()
    {
        while (i < p.size() && !over())
            step();
        while (frames.size() > 1 && !over())
            close();  // left open: QRegExp refuses it, but not before it read it
        Frame& top = frames.back();
        flush(top);
        result.size = qMax(result.size, (top.branched ? alt(top.alternatives, top.sequence)
                                                      : top.sequence).size);
        return result;
    }

private:
    struct Frame
    {
        Box alternatives;  // the branches before the last "|"
        bool branched = false;
        Box sequence;  // the current branch, but for its last part
        Box pending;   // the last part, which a quantifier may still apply to
        bool hasPending = false;
        bool lookahead = false;
    };

    bool over() const
    {
        return result.depth > FifPatternLimits::maxDepth || result.size > FifPatternLimits::maxSize
            || result.lookaheadCopies > FifPatternLimits::maxLookaheads
            || result.anchorChoices > FifPatternLimits::maxAnchorChoices;
    }

    void step()
    {
        const QChar c = p.at(i);
        if (!regExp) {
            wildcardStep(c);
            return;
        }
        switch (c.unicode()) {
        case '\\':
            escape();
            break;
        case '[': {
            const qsizetype end = classEnd(i);
            push(item(qMax<double>(1, double(end - i - 2))));
            i = end;
            break;
        }
        case '(':
            open();
            break;
        case ')':
            ++i;
            if (frames.size() > 1)
                close();
            else
                push(item(1));
            break;
        case '|':
            ++i;
            branch();
            break;
        case '*':
        case '+':
        case '?':
            ++i;
            quantify(c == QLatin1Char('+') ? 1 : 0, c == QLatin1Char('?') ? 1 : -1);
            break;
        case '{':
            counted();
            break;
        case '^':
        case '$':
            ++i;
            push(zeroWidth(1, 1));
            break;
        default:
            ++i;
            push(item(1));
            break;
        }
    }

    // Literal text, or a wildcard as QRegExp's own syntaxes read it.
    void wildcardStep(QChar c)
    {
        ++i;
        if (wildcard && c == QLatin1Char('*')) {
            push(repeat(item(1), 0, -1, FifPatternLimits::maxSize));
        } else if (wildcard && c == QLatin1Char('[')) {
            i = classEnd(i - 1);
            push(item(1));
        } else {
            i += wildcard && c == QLatin1Char('\\') ? 1 : 0;
            push(item(1));
        }
    }

    void escape()
    {
        const QChar d = i + 1 < p.size() ? p.at(i + 1) : QChar();
        if (d == QLatin1Char('b') || d == QLatin1Char('B'))
            push(zeroWidth(1, 1));
        else
            push(item(d >= QLatin1Char('1') && d <= QLatin1Char('9') ? backReferenceCost : 1));
        i += 2;
        // As QRegExp reads them: up to four hex digits, up to three octal.
        const bool hex = d == QLatin1Char('x');
        const QLatin1String digits(hex ? "0123456789abcdefABCDEF" : "01234567");
        for (int n = 0; (hex || d == QLatin1Char('0')) && n < (hex ? 4 : 3) && i < p.size()
                        && digits.contains(p.at(i));
             ++n)
            ++i;
    }

    // Past the class that starts at `open`, or the end of the pattern.
    qsizetype classEnd(qsizetype open) const
    {
        qsizetype j = open + 1;
        if (j < p.size() && p.at(j) == QLatin1Char('^'))
            ++j;
        if (j < p.size() && p.at(j) == QLatin1Char(']'))
            ++j;  // a member, not the end
        for (; j < p.size(); ++j) {
            if (p.at(j) == QLatin1Char(']'))
                return j + 1;
            if (p.at(j) == QLatin1Char('\\'))
                ++j;
        }
        return p.size();
    }

    void open()
    {
        ++i;
        Frame frame;
        const QString kind = p.mid(i, 2);
        if (kind == QLatin1String("?:") || kind == QLatin1String("?=") || kind == QLatin1String("?!")) {
            frame.lookahead = kind != QLatin1String("?:");
            if (frame.lookahead)
                result.lookaheads.append(i + 1);
            i += 2;
        } else if (kind.startsWith(QLatin1Char('?'))) {
            // QRegExp refuses it, and reads it as a look-ahead.
            if (result.badGroup.isEmpty())
                result.badGroup = kind;
            frame.lookahead = true;
            i += 2;
        }
        frames.push_back(frame);
        result.depth = qMax(result.depth, int(frames.size()) - 1);
    }

    void close()
    {
        Frame& frame = frames.back();
        flush(frame);
        Box group = frame.branched ? alt(frame.alternatives, frame.sequence) : frame.sequence;
        group.size += 1;
        // Its syntax is checked first; each copy is an engine of its own,
        // and an anchor of the level around it.
        if (frame.lookahead)
            group = zeroWidth(2 * group.size + lookaheadCost, 1, 1, group.choices);
        frames.pop_back();
        push(group);
    }

    void branch()
    {
        Frame& frame = frames.back();
        flush(frame);
        frame.alternatives = frame.branched ? alt(frame.alternatives, frame.sequence) : frame.sequence;
        frame.branched = true;
        frame.sequence = Box();
        note(frame.alternatives);
    }

    // "{n}", "{n,}", "{,m}", "{n,m}". QRegExp takes the character after the
    // counts as the closing brace whatever it is, and reads on past a
    // malformed count ("{100x"): such a count is taken as the largest.
    void counted()
    {
        constexpr int largest = 1025;  // QRegExp refuses this and more
        qsizetype j = i + 1;
        auto number = [&](int* value) {
            const qsizetype from = j;
            for (; j < p.size() && p.at(j).unicode() >= '0' && p.at(j).unicode() <= '9'; ++j)
                *value = qMin(*value * 10 + (p.at(j).unicode() - '0'), largest);
            return j > from;
        };
        int least = 0;
        int most = 0;
        const bool hasLeast = number(&least);
        const bool comma = j < p.size() && p.at(j) == QLatin1Char(',');
        j += comma ? 1 : 0;
        const bool hasMost = comma && number(&most);
        const bool closed = j < p.size() && p.at(j) == QLatin1Char('}');
        if (!closed || (!hasLeast && !comma))
            most = largest;
        else if (!comma)
            most = least;
        else if (!hasMost)
            most = -1;
        i = j + 1;
        quantify(least, most);
    }

    void quantify(int least, int most)
    {
        // With nothing before it QRegExp refuses the quantifier, but repeats
        // something all the same, which may match nothing.
        if (!frames.back().hasPending)
            push(Box{true, 1, 1, 1});
        Frame& frame = frames.back();
        const double lookaheads = frame.pending.lookaheads;  // "{0}" keeps one copy
        const double built = frame.pending.size;
        frame.pending = repeat(frame.pending, least, most, FifPatternLimits::maxSize);
        // "{0}" matches nothing, but QRegExp builds what it repeats all the
        // same, and each copy of a repeat around it builds it again: its
        // tables grow with these states times the copies.
        frame.pending.size += 1 + (most == 0 ? built : 0);
        frame.pending.lookaheads = qMax(frame.pending.lookaheads, lookaheads);
        // Refused too, but inside a look-ahead only after building the
        // square of the smaller count.
        if (most >= 0 && most < least)
            frame.pending.size += double(least) * least;
        note(frame.pending);
    }

    void push(const Box& part)
    {
        Frame& frame = frames.back();
        flush(frame);
        frame.pending = part;
        frame.hasPending = true;
        note(part);
    }

    void flush(Frame& frame)
    {
        if (!frame.hasPending)
            return;
        frame.sequence = cat(frame.sequence, frame.pending);
        frame.hasPending = false;
        note(frame.sequence);
    }

    // Every part is part of the whole: one past the bound is enough to know.
    void note(const Box& part)
    {
        result.size = qMax(result.size, part.size);
        result.lookaheadCopies = qMax(result.lookaheadCopies, part.lookaheads);
        result.anchorChoices = qMax(result.anchorChoices, part.choices);
    }

    const QString& p;
    const bool regExp;
    const bool wildcard;
    qsizetype i = 0;
    std::vector<Frame> frames;
    FifPatternLimits::Estimate result;
};

} // namespace

FifPatternLimits::Estimate FifPatternLimits::estimate(const QString& pattern,
                                                      QRegExp::PatternSyntax syntax)
{
    return Estimator(pattern, syntax).run();
}

namespace {

QString boundPassed(const FifPatternLimits::Estimate& estimated)
{
    if (estimated.depth > FifPatternLimits::maxDepth)
        return QObject::tr("more than %1 nested groups").arg(FifPatternLimits::maxDepth);
    if (estimated.size > FifPatternLimits::maxSize)
        return QObject::tr("too large: more than %1 states once its repeats are written out")
            .arg(FifPatternLimits::maxSize);
    if (estimated.lookaheadCopies > FifPatternLimits::maxLookaheads)
        return QObject::tr("more than %1 look-aheads in one expression once its repeats are written out")
            .arg(FifPatternLimits::maxLookaheads);
    if (estimated.anchorChoices > FifPatternLimits::maxAnchorChoices)
        return QObject::tr("more than %1 choices between anchors (^, $, \\b, \\B, look-aheads) once "
                           "its repeats are written out").arg(FifPatternLimits::maxAnchorChoices);
    return QString();
}

} // namespace

QString FifPatternLimits::check(const QRegExp& rx)
{
    const Estimate estimated = estimate(rx.pattern(), rx.patternSyntax());
    QString error = boundPassed(estimated);
    if (!error.isEmpty())
        return error;
    if (!estimated.badGroup.isEmpty())
        return QRegExp(QLatin1Char('(') + estimated.badGroup + QLatin1Char(')')).errorString();
    // QRegExp compiles a look-ahead's contents as an expression of their own,
    // and when that fails reads them again at a cost far beyond the estimate
    // ("(?=]{0,1000})": 5 s and 300 MB). Their syntax is therefore checked
    // first with plain groups in their place, within the same bounds: their
    // anchors then join those around them.
    if (!estimated.lookaheads.isEmpty()) {
        QString grouped = rx.pattern();
        for (const qsizetype at : estimated.lookaheads)
            grouped[at] = QLatin1Char(':');
        error = boundPassed(estimate(grouped, rx.patternSyntax()));
        if (!error.isEmpty())
            return error;
        const QRegExp plain(grouped, rx.caseSensitivity(), rx.patternSyntax());
        if (!plain.isValid())
            return plain.errorString();
    }
    return QString();
}

} // namespace Orba
} // namespace Gui
