#pragma once

#include <QtGlobal>

namespace Gui {
namespace Orba {

// What `fif` shows of the lines it selects, as the command line asks.
struct FifOutputOptions
{
    enum Mode {
        Lines,             // FILE:LINE:TEXT, with context when asked
        Count,             // FILE:COUNT for each file with a selected line
        FilesWithMatches,  // the names of files with a selected line
        FilesWithoutMatch, // the names of files without one
        Json,              // ripgrep's JSON Lines messages
        Quiet              // nothing; the first selected line ends the search
    };

    Mode mode = Lines;
    bool savedForm = false;      // "file (line): text", as the results view saves
    int withFileName = -1;       // 1 or 0 as asked; -1: with a folder or several paths
    bool lineNumbers = true;
    bool column = false;         // the first match's column after the line number
    bool vimgrep = false;        // a line per match, with its column
    bool onlyMatching = false;   // the matches alone, each on its own line
    bool nullAfterName = false;  // a zero byte after each file name
    bool stats = false;          // the closing counts on standard error
    int before = 0;              // context lines
    int after = 0;
    qint64 maxCount = -1;        // selected lines per file; -1: no bound
};

} // namespace Orba
} // namespace Gui
