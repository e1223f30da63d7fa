#include "present/MarkdownSegments.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <sys/resource.h>
#include <vector>

namespace {

// Texts up to the reader's 2 MiB that once made parsing grow faster than the text.
enum class Shape {
    // Every picture line used to look back over every heading before it.
    HeadingsThenPictures,
    // Every "](" used to read up to 2,048 characters ahead for a title's end.
    LinkTails,
    // The same as one list item, which is parsed whole rather than in pieces.
    LinkTailsInAnItem,
    // Link tails opening parentheses that never close.
    OpenParentheses,
    // Link tails whose titles all end at one far ")" after a run of spaces.
    SharedTitleEnd,
    // Link tails with long addresses that open parentheses.
    LongAddresses,
    // A page without a line break.
    OneLine,
    PictureLines,
    // Headings that all differ, so that no two segments can share a run.
    DistinctHeadings,
    // Short paragraphs that all differ, each with a link.
    DistinctLinkedLines,
    // What a server makes of a page of many list items, and of a long quotation.
    ListItems,
    ShortQuotes,
};

long minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

QString repeatedTo(const QString &unit, qsizetype bytes)
{
    return unit.repeated(bytes / unit.size());
}

// The pattern with every "%1" replaced by the line's number, line after line.
QString numberedTo(const QString &pattern, qsizetype bytes)
{
    QString text;
    text.reserve(bytes);
    for (qsizetype n = 0; text.size() < bytes; ++n)
        text += pattern.arg(n);
    return text;
}

QString hostile(Shape shape, qsizetype bytes)
{
    switch (shape) {
    case Shape::HeadingsThenPictures: {
        // Five headings for two pictures, as in "# a" and "![](b)" lines.
        const qsizetype rounds = bytes / 34;
        return QStringLiteral("# a\n").repeated(5 * rounds) +
               QStringLiteral("![](b)\n").repeated(2 * rounds);
    }
    case Shape::LinkTails:
        return repeatedTo(QStringLiteral("[](a ("), bytes);
    case Shape::LinkTailsInAnItem:
        return QStringLiteral("- ") + repeatedTo(QStringLiteral("[](a ("), bytes);
    case Shape::OpenParentheses:
        return QStringLiteral("- ") + repeatedTo(QStringLiteral("[](x"), bytes);
    case Shape::SharedTitleEnd: {
        const QString tails = repeatedTo(QStringLiteral("[](a ("), bytes / 2);
        return QStringLiteral("- ") + tails + QString(bytes - tails.size() - 4, u' ') + u')';
    }
    case Shape::LongAddresses:
        return QStringLiteral("- ") + repeatedTo(QStringLiteral("[](") + QString(400, u'x'), bytes);
    case Shape::OneLine:
        return repeatedTo(QStringLiteral("word "), bytes);
    case Shape::PictureLines:
        return repeatedTo(QStringLiteral("![k](https://example.com/k.png)\n"), bytes);
    case Shape::DistinctHeadings:
        return numberedTo(QStringLiteral("# h%1\n"), bytes);
    case Shape::DistinctLinkedLines:
        return numberedTo(QStringLiteral("see [n%1](https://example.com/%1) now\n\n"), bytes);
    case Shape::ListItems:
        return repeatedTo(QStringLiteral("- x\n"), bytes);
    case Shape::ShortQuotes:
        return repeatedTo(QStringLiteral("> q\n\n"), bytes);
    }
    return {};
}

// Blocks and inline text, as the reader parses an article off the main thread. Faults counts
// the fresh pages each parse takes.
void hostileMarkdownParsed(benchmark::State &state, Shape shape)
{
    const QString markdown = hostile(shape, state.range(0) * 1024);
    const std::optional<QString> title = QStringLiteral("Kestrels");
    const long faultsBefore = minorFaults();
    for (auto _ : state)
        benchmark::DoNotOptimize(MarkdownSegments::parse(markdown, title));
    state.SetBytesProcessed(state.iterations() * markdown.size());
    state.counters["faults"] = benchmark::Counter(double(minorFaults() - faultsBefore),
                                                  benchmark::Counter::kAvgIterations);
}

// 0.5, 1 and 2 MiB: 1 MiB of any shape should parse within 100 ms. Other work on the machine
// only ever adds time, so with repetitions the fastest run is the parse's own cost.
void sizes(benchmark::internal::Benchmark *benchmark)
{
    benchmark->ArgName("KiB")->Arg(512)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond);
    benchmark->ComputeStatistics("min", [](const std::vector<double> &runs) {
        return *std::min_element(runs.begin(), runs.end());
    });
}

// The least any parse does: one copy of the text and one scan over it. How its time grows with
// the text is what caches and memory allow linear work on this machine.
void onePassOverTheText(benchmark::State &state)
{
    const QString markdown = hostile(Shape::OneLine, state.range(0) * 1024);
    for (auto _ : state) {
        const QString copy(markdown.constData(), markdown.size());
        benchmark::DoNotOptimize(copy.indexOf(u'\n'));
    }
    state.SetBytesProcessed(state.iterations() * markdown.size());
}

BENCHMARK(onePassOverTheText)->Apply(sizes);
BENCHMARK_CAPTURE(hostileMarkdownParsed, headingsThenPictures, Shape::HeadingsThenPictures)
    ->Apply(sizes);
BENCHMARK_CAPTURE(hostileMarkdownParsed, linkTails, Shape::LinkTails)->Apply(sizes);
BENCHMARK_CAPTURE(hostileMarkdownParsed, linkTailsInAnItem, Shape::LinkTailsInAnItem)->Apply(sizes);
BENCHMARK_CAPTURE(hostileMarkdownParsed, openParentheses, Shape::OpenParentheses)->Apply(sizes);
BENCHMARK_CAPTURE(hostileMarkdownParsed, sharedTitleEnd, Shape::SharedTitleEnd)->Apply(sizes);
BENCHMARK_CAPTURE(hostileMarkdownParsed, longAddresses, Shape::LongAddresses)->Apply(sizes);
BENCHMARK_CAPTURE(hostileMarkdownParsed, oneLine, Shape::OneLine)->Apply(sizes);
BENCHMARK_CAPTURE(hostileMarkdownParsed, pictureLines, Shape::PictureLines)->Apply(sizes);
BENCHMARK_CAPTURE(hostileMarkdownParsed, distinctHeadings, Shape::DistinctHeadings)->Apply(sizes);
BENCHMARK_CAPTURE(hostileMarkdownParsed, distinctLinkedLines, Shape::DistinctLinkedLines)
    ->Apply(sizes);
BENCHMARK_CAPTURE(hostileMarkdownParsed, listItems, Shape::ListItems)->Apply(sizes);
BENCHMARK_CAPTURE(hostileMarkdownParsed, shortQuotes, Shape::ShortQuotes)->Apply(sizes);

} // namespace
