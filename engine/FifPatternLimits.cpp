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
};

Box item(double size)
{
    return Box{false, 1, 1, size};
}

Box zeroWidth(double size)
{
    return Box{true, 0, 0, size};
}

// `a` then `b`: every state that can end `a` is joined with every one that
// can start `b`.
Box cat(const Box& a, const Box& b)
{
    return Box{a.nullable && b.nullable, a.first + (a.nullable ? b.first : 0),
               b.last + (b.nullable ? a.last : 0), a.size + b.size + a.last * b.first};
}

Box alt(const Box& a, const Box& b)
{
    return Box{a.nullable || b.nullable, a.first + b.first, a.last + b.last, a.size + b.size + 1};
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
        rest.nullable = true;
    }
    return cat(out, rest);
}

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
        return result.depth > FifPatternLimits::maxDepth || result.size > FifPatternLimits::maxSize;
    }

    void step()
    {
        const QChar c = p.at(i);
        if (!regExp) {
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
            return;
        }
        switch (c.unicode()) {
        case '\\': {
            const QChar d = i + 1 < p.size() ? p.at(i + 1) : QChar();
            push(d == QLatin1Char('b') || d == QLatin1Char('B') ? zeroWidth(1) : item(1));
            i += 2;
            break;
        }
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
            push(zeroWidth(1));
            break;
        default:
            ++i;
            push(item(1));
            break;
        }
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
        if (i < p.size() && p.at(i) == QLatin1Char('?')) {
            frame.lookahead = p.mid(i + 1, 1) == QLatin1String("=") || p.mid(i + 1, 1) == QLatin1String("!");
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
        if (frame.lookahead)
            group = zeroWidth(group.size);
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

    // "{n}", "{n,}", "{,m}", "{n,m}", "{}"; anything else is read as a
    // character (QRegExp refuses it).
    void counted()
    {
        qsizetype j = i + 1;
        auto number = [&](int* value) {
            // Above QRegExp's largest count it refuses the pattern.
            for (*value = 0; j < p.size() && p.at(j).isDigit() && p.at(j).unicode() < 0x80; ++j)
                *value = qMin(*value * 10 + (p.at(j).unicode() - '0'), 1025);
        };
        int least = 0;
        int most = 0;
        number(&least);
        most = least;
        if (j < p.size() && p.at(j) == QLatin1Char(',')) {
            ++j;
            const qsizetype from = j;
            number(&most);
            if (j == from)
                most = -1;
        }
        if (j >= p.size() || p.at(j) != QLatin1Char('}')) {
            ++i;
            push(item(1));
            return;
        }
        i = j + 1;
        quantify(least, most);
    }

    void quantify(int least, int most)
    {
        Frame& frame = frames.back();
        if (!frame.hasPending)
            return;  // nothing to repeat: QRegExp refuses it
        frame.pending = repeat(frame.pending, least, most, FifPatternLimits::maxSize);
        frame.pending.size += 1;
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

QString FifPatternLimits::check(const QRegExp& rx)
{
    const Estimate estimated = estimate(rx.pattern(), rx.patternSyntax());
    if (estimated.depth > maxDepth)
        return QObject::tr("more than %1 nested groups").arg(maxDepth);
    if (estimated.size > maxSize)
        return QObject::tr("too large: more than %1 states once its repeats are written out")
            .arg(maxSize);
    return QString();
}

} // namespace Orba
} // namespace Gui
