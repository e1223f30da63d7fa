/*
 * Installs a handler for fatal signals that writes a JSON crash report, and later hands saved
 * reports to a subscriber and deletes them. installHandler fills static storage with all the
 * handler reads: the reports folder, a build string cut down to JSON-safe characters, and a table
 * of loaded modules with escaped names; it also runs backtrace once and sets an alternate stack.
 * On a signal, writeReport formats through the fixed-buffer Report class and writes under a .part
 * name before renaming. subscribe reads each crash-*.json in name order, passes them in one batch
 * and removes only the files it read.
 */
#include "platform/CrashReports.h"

#include <QDir>
#include <QFile>

#include <array>
#include <cstdint>
#include <cstring>
#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

namespace {

// Everything the handler needs is prepared at installation, in fixed storage, because a
// crashing process can allocate nothing and take no lock.
constexpr int fatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP};
// backtrace captures at most this many frames; deeper ones are left out of the report.
constexpr std::size_t maxFrames = 64;
constexpr std::size_t maxModules = 256;
// When the module table or the name buffer fills, recordModule stops the walk and frames in
// unrecorded modules print as bare addresses.
constexpr std::size_t moduleNamesSize = 16 * 1024;

// One loaded object: the span of its loadable segments, the load base that frame offsets are
// measured from, and a name pointing into moduleNames.
struct Module
{
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
    std::uintptr_t base = 0;
    const char *name = nullptr;
};

char reportsFolder[4096];
char buildText[256];
std::array<Module, maxModules> modules;
std::size_t moduleCount = 0;
char moduleNames[moduleNamesSize];
std::size_t moduleNamesUsed = 0;
// The handler runs on this stack through SA_ONSTACK, so it still has room when the crash came from
// running out of the normal stack.
alignas(16) char alternateStack[64 * 1024];
// Set on first entry, so a fatal signal raised while a report is being written only re-raises
// instead of writing again.
volatile sig_atomic_t handling = 0;

// A report being built in fixed storage.
class Report
{
public:
    void text(const char *text)
    {
        // Text past the buffer is dropped, so an overlong report is cut short rather than overrun.
        while (*text && m_used < sizeof m_buffer)
            m_buffer[m_used++] = *text++;
    }
    // Digits are collected lowest first and printed in reverse, with padding zeros added at the
    // high end: 7 with minimumDigits 2 collects '7', pads to '7','0' and prints "07".
    void number(unsigned long long value, int minimumDigits = 1)
    {
        char digits[24];
        int count = 0;
        do {
            digits[count++] = char('0' + value % 10);
            value /= 10;
        } while (value);
        for (; count < minimumDigits; ++count)
            digits[count] = '0';
        while (count)
            character(digits[--count]);
    }
    // Writes lower-case hex after 0x without leading zeros, e.g. 31 gives 0x1f.
    void hex(std::uintptr_t value)
    {
        char digits[2 * sizeof value];
        int count = 0;
        do {
            digits[count++] = "0123456789abcdef"[value & 0xf];
            value >>= 4;
        } while (value);
        text("0x");
        while (count)
            character(digits[--count]);
    }
    void character(char c)
    {
        if (m_used < sizeof m_buffer)
            m_buffer[m_used++] = c;
    }
    const char *data() const { return m_buffer; }
    std::size_t size() const { return m_used; }
    void clear() { m_used = 0; }

private:
    char m_buffer[16 * 1024];
    std::size_t m_used = 0;
};

// Static, so the handler builds the report and the path without heap allocation; path serves only
// as a second byte buffer.
Report report;
Report path;

const char *signalName(int signal)
{
    switch (signal) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGFPE:
        return "SIGFPE";
    case SIGILL:
        return "SIGILL";
    case SIGABRT:
        return "SIGABRT";
    case SIGTRAP:
        return "SIGTRAP";
    }
    return "unknown";
}

// UTC civil date from seconds since the epoch, by arithmetic alone.
void appendIsoTime(Report &out, long long seconds)
{
    // For 3661 seconds, days is 0 and rest is 3661, so the time part prints as 01:01:01.
    long long days = seconds / 86400;
    long long rest = seconds % 86400;
    // The day count is split into eras and a year of era whose months are counted from March,
    // shiftedMonth 0 being month 3; months 1 and 2 then move into the next year.
    days += 719468;
    const long long era = days / 146097;
    const long long dayOfEra = days - era * 146097;
    const long long yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long shiftedMonth = (5 * dayOfYear + 2) / 153;
    const long long day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
    const long long month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    const long long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    out.number(year, 4);
    out.character('-');
    out.number(month, 2);
    out.character('-');
    out.number(day, 2);
    out.character('T');
    out.number(rest / 3600, 2);
    out.character(':');
    out.number(rest / 60 % 60, 2);
    out.character(':');
    out.number(rest % 60, 2);
    out.character('Z');
}

void appendFrame(Report &out, void *frame)
{
    const auto address = reinterpret_cast<std::uintptr_t>(frame);
    // A frame inside a recorded module prints as name+offset from its load base, which does not
    // depend on where the module was loaded; any other frame prints as a raw address.
    for (std::size_t i = 0; i < moduleCount; ++i) {
        if (address >= modules[i].start && address < modules[i].end) {
            out.text(modules[i].name);
            out.character('+');
            out.hex(address - modules[i].base);
            return;
        }
    }
    out.hex(address);
}

void writeAll(int file, const char *data, std::size_t size)
{
    // write may take fewer bytes than asked, so it loops; an error or a zero-byte write ends it.
    while (size > 0) {
        const ssize_t written = write(file, data, size);
        if (written <= 0)
            return;
        data += written;
        size -= std::size_t(written);
    }
}

void writeReport(int signal)
{
    timespec now{};
    // Time and frames are taken before any formatting.
    clock_gettime(CLOCK_REALTIME, &now);
    void *frames[maxFrames];
    const int frameCount = backtrace(frames, int(maxFrames));

    report.clear();
    report.text("{\"signal\":");
    report.number(unsigned(signal));
    report.text(",\"name\":\"");
    report.text(signalName(signal));
    report.text("\",\"time\":\"");
    appendIsoTime(report, now.tv_sec);
    report.text("\",\"build\":\"");
    report.text(buildText);
    report.text("\",\"pid\":");
    report.number(unsigned(getpid()));
    report.text(",\"backtrace\":[");
    for (int i = 0; i < frameCount; ++i) {
        report.text(i == 0 ? "\"" : ",\"");
        appendFrame(report, frames[i]);
        report.character('"');
    }
    report.text("]}\n");

    // Written under a temporary name and renamed when complete, so that a report cut
    // short is never delivered.
    path.clear();
    path.text(reportsFolder);
    path.text("/crash-");
    // Seconds are padded to ten digits, so sorting names, as pending does, sorts by second for
    // ten-digit times.
    path.number(static_cast<unsigned long long>(now.tv_sec), 10);
    path.character('-');
    path.number(unsigned(getpid()));
    path.text(".json");
    // The zero ends the string for the copy loop below and for rename.
    path.character('\0');
    char temporary[sizeof reportsFolder + 64];
    std::size_t length = 0;
    // Copies at most sizeof temporary minus 7 characters, leaving room for ".part" and its zero.
    for (; path.data()[length] && length + 6 < sizeof temporary; ++length)
        temporary[length] = path.data()[length];
    for (const char c : {'.', 'p', 'a', 'r', 't', '\0'})
        temporary[length++] = c;

    // O_EXCL makes open fail when the name exists, and then nothing is written; 0600 lets only the
    // owner read the report.
    const int file = open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (file < 0)
        return;
    writeAll(file, report.data(), report.size());
    close(file);
    rename(temporary, path.data());
}

void onFatalSignal(int signal, siginfo_t *, void *)
{
    if (!handling) {
        handling = 1;
        writeReport(signal);
    }
    // The handler was installed to reset itself: the signal now ends the process with
    // its usual outcome, a core dump included.
    raise(signal);
}

// Module names are kept as they stand between the quotes of a JSON string, so that the
// handler can copy them as they are.
bool needsBackslash(unsigned char c)
{
    return c == '"' || c == '\\';
}

// Counts the bytes writeEscaped produces: two for a quote or backslash, six for a control byte,
// one otherwise; a"b gives 4.
std::size_t escapedLength(const char *text)
{
    std::size_t length = 0;
    for (; *text; ++text) {
        const auto c = static_cast<unsigned char>(*text);
        length += needsBackslash(c) ? 2 : c < 0x20 ? 6 : 1;
    }
    return length;
}

// Writes the escaped text and its terminating zero.
void writeEscaped(const char *text, char *out)
{
    for (; *text; ++text) {
        const auto c = static_cast<unsigned char>(*text);
        if (c < 0x20) {
            memcpy(out, "\\u00", 4);
            out[4] = "0123456789abcdef"[c >> 4];
            out[5] = "0123456789abcdef"[c & 0xf];
            out += 6;
            continue;
        }
        if (needsBackslash(c))
            *out++ = '\\';
        *out++ = char(c);
    }
    *out = '\0';
}

// Callback of dl_iterate_phdr: returning 1 stops the walk, returning 0 goes on to the next object.
int recordModule(dl_phdr_info *info, std::size_t, void *)
{
    if (moduleCount == maxModules)
        return 1;
    // The module spans from its lowest to its highest loadable segment, each offset by dlpi_addr.
    Module module{.base = info->dlpi_addr};
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr) &segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD)
            continue;
        const std::uintptr_t start = info->dlpi_addr + segment.p_vaddr;
        const std::uintptr_t end = start + segment.p_memsz;
        module.start = module.start == 0 ? start : std::min(module.start, start);
        module.end = std::max(module.end, end);
    }
    // An object with no name takes program_invocation_name; only the part after the last slash is
    // kept.
    const char *fullName =
        info->dlpi_name && *info->dlpi_name ? info->dlpi_name : program_invocation_name;
    const char *name = fullName;
    for (const char *c = fullName; *c; ++c) {
        if (*c == '/')
            name = c + 1;
    }
    const std::size_t nameLength = escapedLength(name) + 1;
    // A name that would overflow the buffer ends the walk, so later modules go unrecorded.
    if (moduleNamesUsed + nameLength > moduleNamesSize)
        return 1;
    module.name = moduleNames + moduleNamesUsed;
    writeEscaped(name, moduleNames + moduleNamesUsed);
    moduleNamesUsed += nameLength;
    modules[moduleCount++] = module;
    return 0;
}

// Only the characters that need no escaping in JSON, so the handler can copy it as it is.
QByteArray plainBuildText(const QByteArray &build)
{
    QByteArray plain;
    for (const char c : build) {
        // Drops, rather than escapes, any byte outside printable ASCII and any quote or backslash;
        // the result is cut to fit buildText with its zero.
        if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\')
            plain.append(c);
    }
    return plain.left(sizeof buildText - 1);
}

} // namespace

CrashReports::CrashReports(const QString &libraryDirectory)
    : m_directory(QDir(libraryDirectory).filePath(QString::fromLatin1(folderName)))
{}

bool CrashReports::installHandler(const QByteArray &build) const
{
    const QByteArray folder = QFile::encodeName(m_directory);
    // The folder must exist and its encoded path must fit reportsFolder with its zero, or no
    // handler is installed.
    if (!QDir().mkpath(m_directory) || folder.size() >= qsizetype(sizeof reportsFolder))
        return false;
    qstrncpy(reportsFolder, folder.constData(), sizeof reportsFolder);
    qstrncpy(buildText, plainBuildText(build).constData(), sizeof buildText);

    // Reset so that a second install rebuilds the table; modules loaded after this call are not in
    // it.
    moduleCount = 0;
    moduleNamesUsed = 0;
    dl_iterate_phdr(recordModule, nullptr);
    // The first backtrace loads the unwinder, which must not happen inside the handler.
    void *frame = nullptr;
    backtrace(&frame, 1);

    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    sigaltstack(&stack, nullptr);

    struct sigaction action
    {};
    action.sa_sigaction = onFatalSignal;
    // SA_SIGINFO selects the three-argument handler, SA_ONSTACK the alternate stack, and
    // SA_RESETHAND the default action on entry, which the raise in the handler relies on.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const int signal : fatalSignals)
        sigaction(signal, &action, nullptr);
    return true;
}

QStringList CrashReports::pending() const
{
    const QDir folder(m_directory);
    QStringList paths;
    // A .part file does not match the pattern, so a report still being written is never listed.
    for (const QString &name :
         folder.entryList({QStringLiteral("crash-*.json")}, QDir::Files, QDir::Name))
        paths.append(folder.filePath(name));
    return paths;
}

void CrashReports::subscribe(const Subscriber &subscriber) const
{
    QList<QByteArray> reports;
    QStringList delivered;
    for (const QString &path : pending()) {
        QFile file(path);
        // A report that cannot be opened stays on disk for the next call.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        reports.append(file.readAll());
        delivered.append(path);
    }
    if (reports.isEmpty())
        return;
    // Files are removed only after the subscriber returns; if it throws, they stay for the next
    // call.
    subscriber(reports);
    for (const QString &path : delivered)
        QFile::remove(path);
}
