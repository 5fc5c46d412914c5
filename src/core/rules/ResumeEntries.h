#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

namespace velmora {

// Walks the lines of a resume the way the alignment lays them out: a line ends at CR LF, CR or LF,
// its blanks (half- and full-width spaces, tabs) are dropped, and lines left blank are skipped. A
// line stands inside a remark when the line before it opened a parenthesis without closing one, or
// when a remark was open before and that line neither opened nor closed one.
class ResumeLineReader
{
public:
    explicit ResumeLineReader(QStringView resume) : m_resume(resume) {}

    // Moves to the next line that is not blank; false after the last one.
    bool next();
    // 1-based, counting every line of the text, blank ones included.
    int number() const { return m_number; }
    // The line without its blanks.
    QStringView text() const { return m_text; }
    bool insideRemark() const { return m_insideRemark; }

private:
    QStringView m_resume;
    qsizetype m_from = 0;
    int m_number = 0;
    QString m_text; // kept from line to line
    bool m_insideRemark = false;
    bool m_previousOpens = false;
    bool m_previousCloses = false;
};

// A period at the start of a resume line, months counted as year × 12 + month − 1.
struct ResumePeriod
{
    qsizetype length = 0; // characters of the line it takes
    int start = 0;
    std::optional<int> end; // none for a period that runs on ("2019.11-", "至今", "起")
};

// The period a line without blanks starts with, typed in any of the usual ways: a 4-digit year
// and a month of one or two digits joined by ".", "/" or "年" (optionally closed by "月"), in
// half- or full-width digits; start and end joined by "-", "－", "—", "–", "~", "～", a doubled dash
// or "至"; an end left open with a dash, "至今" or "起". Nothing when the line starts otherwise.
std::optional<ResumePeriod> ReadResumePeriod(QStringView line);

// One entry of the resume: a line outside remarks that begins like a date (with a digit).
struct ResumeEntry
{
    int line = 0;           // 1-based line of the resume
    QString period;         // as written: "1990.03-1995.06", "2004年9月至今", or the date-like start
                            // of a line that cannot be read as a period
    bool readable = true;   // whether `period` could be read; `start` and `end` hold only then
    int start = 0;          // month counts
    std::optional<int> end; // none for an open period ("至今")
    QString text;           // the entry's words, its continuation lines included and its notes left out
};

// The entries of a resume. Lines inside a remark (a note "(其间…)" or "（期间…）" over several
// lines) and continuation lines are no entries; the words of a note opened on an entry's line are
// left out of its text.
QList<ResumeEntry> ResumeEntries(QStringView resume);

// Turns look-alike letters into digits inside date-like runs ("l99O.O7" becomes "1990.07") and
// leaves words such as "Office" or "Excel2010" alone.
QString FixDateLookAlikes(QString text);

} // namespace velmora
