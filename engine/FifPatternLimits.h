#pragma once

#include <QList>
#include <QString>
#include <QtCore5Compat/QRegExp>

namespace Gui {
namespace Orba {

// The bounds on what an expression may ask of QRegExp, checked on the
// pattern's text before QRegExp compiles it.
//
// QRegExp builds an automaton with one state per character item once the
// counted repeats are written out ("(a{100}){100}" has 10,000), and joins
// every state that can end a part with every state that can start the next,
// so in a run of parts that may match nothing ("a?a?a?...", ".*.*.*") each
// is joined with all after it. Both grow without bound in a short pattern:
// a million states crash Qt, 3,000 ".*" take it 40 s and 240 MB. Its parser
// also recurses once per nested group, past the stack at some 10,000 levels.
//
// The estimate follows that construction on the pattern's structure: the
// states (a class counts its length, as its members are tested one by one),
// the joins, and one for each group, alternative, anchor and quantifier, a
// counted repeat multiplying what it repeats. It is linear in the pattern's
// length and stops as soon as a bound is passed.
class FifPatternLimits
{
public:
    // Deeper nesting of groups is refused.
    static constexpr int maxDepth = 200;
    // A larger estimate is refused. QRegExp compiles the costliest shapes of
    // this size in some 30 ms (70 ms on a busy machine): a literal of 10,000
    // characters, "(a{100}){99}", "(a{0,33}){0,33}", 198 times "a?".
    static constexpr int maxSize = 20000;
    // QRegExp refuses a 14th look-ahead in one expression (a look-ahead's
    // contents are one of their own), but in a nested look-ahead only after
    // reading the whole pattern again at a cost beyond the estimate.
    static constexpr int maxLookaheads = 13;
    // QRegExp ties the anchors a join passes over to the join as a tree of
    // every combination of their choices ("^|\\b" is one): a run of them
    // grows it exponentially ("(a|^|\\b|$|\\B){40}" takes minutes and all
    // memory). Practical patterns make a few.
    static constexpr int maxAnchorChoices = 12;

    // Empty when QRegExp can be left to compile `rx`; otherwise why not, as
    // told to the user: the bound it passes, or QRegExp's error in a
    // look-ahead or a "(?" group, which it would read at a far greater cost.
    static QString check(const QRegExp& rx);

    struct Estimate
    {
        int depth = 0;    // the deepest nesting of groups met
        double size = 0;  // states, joins and parts
        double lookaheadCopies = 0;  // the most in one expression
        double anchorChoices = 0;  // choices between anchors
        QList<qsizetype> lookaheads;  // where the "=" or "!" of each is
        QString badGroup;  // the first "?" and the character after it of a "(?" that is no group
    };
    // Reading stops once either bound is passed.
    static Estimate estimate(const QString& pattern, QRegExp::PatternSyntax syntax);
};

} // namespace Orba
} // namespace Gui
