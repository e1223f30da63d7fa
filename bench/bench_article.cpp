/*
 * Times the article extractor on hostile HTML pages built from repeated fragments. Each of the 28
 * shapes is tried at five sizes from 64 KiB to 3 MiB. For each page it reports the time, the ratio
 * of output bytes to page bytes, and the peak memory of one extraction, measured in a forked
 * child. hostilePage fills each page up to its size without going past it.
 */
#include "server/articles/ArticleExtractor.h"

#include <benchmark/benchmark.h>

#include <array>
#include <fstream>
#include <malloc.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The same base URL is handed to every extraction, both timed and measured.
const QUrl articleBenchBase(QStringLiteral("https://example.org/notes/page.html"));

// A hostile page: `opening` once, then `lead` repeated over the first half of the size and
// `body` over the rest; a numbered shape follows each repetition with its count, so that no
// two are alike.
struct PageShape
{
    const char *name;
    QByteArray lead;
    QByteArray body;
    QByteArray opening = {};
    bool numbered = false;
};

// tagWithAttributes(3) gives "<p a0 a1 a2>x". ManyTagsOfManyAttributes repeats the 127-attribute
// version.
QByteArray tagWithAttributes(int count)
{
    QByteArray tag = "<p";
    for (int at = 0; at < count; ++at)
        tag += " a" + QByteArray::number(at);
    return tag + ">x";
}

const std::array pageShapes{
    PageShape{"NestedLists", "<ul>", "<li>x"},
    PageShape{"NestedQuotes", "<blockquote>", "<p>x"},
    PageShape{"QuotedNumberedLists", "<blockquote><ol>", "<li>x"},
    PageShape{"BareAmpersands", "a&", "a&"},
    PageShape{"EntitiesWithoutSemicolons", "&eacute", "&amp"},
    PageShape{"LongRunsOfEntities", "&eacute;", "&#x1F426;"},
    PageShape{"UnclosedArticles", "<article>x", "<article>x"},
    PageShape{"ManyArticles", "<article><p>x</p></article>", "<article><p>x</p></article>"},
    PageShape{"UnclosedBylines", "<span class=byline>x", "<span class=byline>x"},
    PageShape{"UnclosedHeadingsAfterAParagraph", "<p>x</p>", "<h1>x"},
    PageShape{"EmphasisOnOneLine", "<b>x</b>", "<b>x</b>"},
    PageShape{"UnclosedCodeBlocks", "<pre>x", "<p>y"},
    PageShape{"DeepDivisions", "<div>", "x"},
    PageShape{"DeepEmphasis", "<i>", "x"},
    PageShape{"NoClosingTags", "<p><b><i><a href=/x>x", "<li><td>y"},
    PageShape{"ManyTinyElements", "<i></i>", "<b></b>x"},
    PageShape{"ManyLinks", "<a href=#>x</a>", "<a href=?>y</a>"},
    PageShape{"ManyCells", "<table><tr>", "<td>x"},
    PageShape{"HugeAttributeValue", "a", "a", "<p>x<a href=\""},
    PageShape{"HugeUnquotedAttribute", "a", "a", "<p>x<a href="},
    PageShape{"UnclosedComment", "x", "x", "<p>x<!--"},
    PageShape{"UnclosedScript", "x", "x", "<p>x<script>"},
    PageShape{"ManyAttributes", " a", " b", "<p>x</p><p", true},
    PageShape{"RepeatedAttribute", " a=1", " a=1", "<p>x</p><p"},
    PageShape{"ManyTagsOfManyAttributes", tagWithAttributes(127), tagWithAttributes(127)},
    PageShape{"DeepDivisionsThenStrayEndTags", "<div>", "</span>"},
    PageShape{"DeepDivisionsThenBodies", "<div>", "<body>"},
    PageShape{"DeepTablesThenEndTags", "<div><table>", "</div>"},
};

QByteArray hostilePage(const PageShape &shape, qsizetype size)
{
    QByteArray page = shape.opening;
    page.reserve(size);
    qsizetype count = 0;
    const auto next = [&](const QByteArray &piece) {
        // count runs across both loops, so ManyAttributes gets " a0", " a1" and so on. The piece
        // that fails the size check has already used up its number.
        return shape.numbered ? piece + QByteArray::number(count++) : piece;
    };
    // Each loop stops before a piece would pass its limit, opening included. Example: size 10,
    // lead "<ul>", body "<li>x". One lead makes 4 bytes, and a second would make 8, past 5. One
    // body then makes 9, and a second would make 14. The page ends at 9 bytes.
    for (QByteArray piece = next(shape.lead); page.size() + piece.size() <= size / 2;
         piece = next(shape.lead))
        page += piece;
    for (QByteArray piece = next(shape.body); page.size() + piece.size() <= size;
         piece = next(shape.body))
        page += piece;
    return page;
}

// Sums the UTF-8 bytes of the markdown, title and byline. A missing article, title or byline
// counts as zero.
qsizetype outputBytes(const std::optional<ArticleText> &article)
{
    if (!article)
        return 0;
    return article->markdown.toUtf8().size() + article->title.value_or(QString()).toUtf8().size() +
           article->byline.value_or(QString()).toUtf8().size();
}

// Reads the status file one word at a time. For "VmRSS: 1234 kB" and field "VmRSS", it returns
// 1234. It returns 0 when the field is absent.
long residentKilobytes(const char *field)
{
    std::ifstream status("/proc/self/status");
    const std::string wanted = std::string(field) + ":";
    for (std::string key; status >> key;) {
        long value = 0;
        if (key == wanted && status >> value)
            return value;
    }
    return 0;
}

// The memory one extraction takes at its peak, measured in a child process of its own so that
// earlier runs leave no high-water mark behind.
double peakMegabytes(const QByteArray &page)
{
    int channel[2];
    if (pipe(channel) != 0)
        return -1;
    const pid_t child = fork();
    // The child does the extraction and writes its growth in kB back through the pipe. _exit skips
    // the exit handlers and static destructors inherited from the parent.
    if (child == 0) {
        close(channel[0]);
        // Free memory the parent left behind would hide what the extraction takes.
        malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5"; // the high-water mark starts again here
        const long before = residentKilobytes("VmRSS");
        benchmark::DoNotOptimize(ArticleExtractor::extract(page, "text/html", articleBenchBase));
        // The peak resident size minus the size before extracting gives the growth in kB.
        const long grown = residentKilobytes("VmHWM") - before;
        [[maybe_unused]] const ssize_t written = write(channel[1], &grown, sizeof grown);
        _exit(0);
    }
    close(channel[1]);
    // -1024 kB marks a failed read and becomes -1 MB after the division, matching what a failed
    // pipe returns.
    long grown = -1024;
    if (read(channel[0], &grown, sizeof grown) != sizeof grown)
        grown = -1024;
    close(channel[0]);
    // Reaping the child keeps it from lingering as a zombie.
    waitpid(child, nullptr, 0);
    return grown / 1024.0;
}

// One hostile page read through the article extractor: the time per page, the peak memory in
// MB and the output's size against the page's.
void BM_ExtractHostilePage(benchmark::State &state)
{
    // range(0) indexes pageShapes and range(1) is the page size in bytes, as set by
    // hostilePageArguments.
    const PageShape &shape = pageShapes[state.range(0)];
    const QByteArray page = hostilePage(shape, state.range(1));
    state.SetLabel(shape.name);
    qsizetype output = 0;
    for (auto _ : state)
        output = outputBytes(ArticleExtractor::extract(page, "text/html", articleBenchBase));
    // Only the last iteration's output is kept, since every iteration extracts the same page. For
    // example, 512 KiB of output from a 1 MiB page gives 0.5.
    state.counters["output_ratio"] = double(output) / double(page.size());
    // Measured once, after the timed loop, so the fork and child run add nothing to the time.
    state.counters["peak_MB"] = peakMegabytes(page);
    state.SetBytesProcessed(state.iterations() * page.size());
}

void hostilePageArguments(benchmark::internal::Benchmark *benchmark)
{
    // The sizes are 64 KiB, 512 KiB, 1 MiB, 2 MiB and 3 MiB. Crossed with the 28 shapes, that
    // makes 140 runs.
    for (const qsizetype size : {qsizetype(64) << 10, qsizetype(512) << 10, qsizetype(1) << 20,
                                 qsizetype(2) << 20, qsizetype(3) << 20}) {
        for (qsizetype shape = 0; shape < qsizetype(pageShapes.size()); ++shape)
            benchmark->Args({shape, size});
    }
}
BENCHMARK(BM_ExtractHostilePage)
    ->Apply(hostilePageArguments)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.2);

} // namespace

BENCHMARK_MAIN();
