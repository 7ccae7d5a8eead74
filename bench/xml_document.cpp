// Reading and writing a generated 10 MB document with the document library, beside a plain
// xerces-c DOM parse of the same bytes. Prints the read time against the plain parse (the library
// must stay within 2x of it).
#include "terminal/xml/Document.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>

#include <chrono>
#include <cstdio>

namespace {

// Charts, each with FName, Period, Color and four HorizLine children, are added and the document
// saved after every 1000 charts until the file reaches 10 MB; its bytes are then kept for the
// plain parse.
struct Fixture {
    QTemporaryDir dir;
    QString path;
    QByteArray bytes;

    Fixture()
    {
        // Runs before the first Document is made; every later use in the file comes after it.
        xml::ensureXmlPlatform();
        path = dir.filePath("big.xml");
        xml::Document doc(path, 1);
        xml::Node* root = doc.FindChild(nullptr, "Workspace", 0);
        int i = 0;
        while (true) {
            xml::Node* chart = doc.FindChild(root, "Chart", 1);
            doc.SetAttribute(chart, "FName", QStringLiteral("EUR/USD chart %1").arg(i));
            doc.SetAttribute(chart, "Period", "H1");
            doc.SetAttribute(chart, "Color", QString::number(0xFF00FF + i));
            for (int j = 0; j < 4; ++j) {
                xml::Node* line = doc.FindChild(chart, "HorizLine", 1);
                doc.SetAttribute(line, "Value", QString::number(1.1 + j * 0.001 + i * 1e-6, 'f', 6));
                // The line texts hold <, & and quote marks, so the save has to escape them and
                // each read has to turn them back.
                doc.SetAttribute(line, "Text", QStringLiteral("Level <%1> & \"more\"").arg(j));
            }
            if (++i % 1000 == 0) {
                doc.SetModified();
                doc.Save();
                // Size is checked only at each thousandth chart, so the file ends at the first
                // save of at least 10 MB and can pass it by up to a thousand charts.
                if (QFile(path).size() >= 10 * 1024 * 1024)
                    break;
            }
        }
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        bytes = f.readAll();
        doc.DetachRoot();
    }
};

// Function-local static shared by the three benchmarks and main.
Fixture& fixture()
{
    static Fixture f;
    return f;
}

// Times opening and parsing the file from disk; a missing root marks the run as failed.
void DocumentRead(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        xml::Document doc(f.path);
        if (!doc.Root())
            state.SkipWithError("document did not parse");
        doc.DetachRoot();
    }
    // Throughput from the file's size: 50 iterations of a 10 MB file report 500 MB processed.
    state.SetBytesProcessed(int64_t(state.iterations()) * f.bytes.size());
}

void DocumentWrite(benchmark::State& state)
{
    Fixture& f = fixture();
    // Parsed once outside the loop; each iteration sets this tree as the root of a fresh document
    // saved to out.xml and detaches it again before that document goes, so only saving is timed.
    xml::Document doc(f.path);
    const QString out = f.dir.filePath("out.xml");
    for (auto _ : state) {
        xml::Document copy(out, 1);
        copy.SetRoot(doc.Root());
        copy.SetModified();
        if (!copy.Save())
            state.SkipWithError("save failed");
        copy.DetachRoot();
    }
    doc.DetachRoot();
    state.SetBytesProcessed(int64_t(state.iterations()) * f.bytes.size());
}

void PlainXercesDomParse(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        xercesc::XercesDOMParser parser;
        parser.setLoadExternalDTD(false);
        // Parses bytes already in memory, so this baseline holds no file read; the false flag
        // leaves the buffer with the fixture.
        const xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(f.bytes.constData()),
                                                XMLSize_t(f.bytes.size()), "bench", false);
        parser.parse(source);
        benchmark::DoNotOptimize(parser.getDocument());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * f.bytes.size());
}

// Each benchmark runs for at least two seconds.
BENCHMARK(DocumentRead)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(DocumentWrite)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(PlainXercesDomParse)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Smallest wall time over the runs, in milliseconds; with zero runs it returns 1e30.
template <typename F>
double bestOf(int runs, F f)
{
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    Fixture& f = fixture();
    // The ratio is timed here, apart from the benchmark runs: best of five file reads against best
    // of five in-memory parses.
    const double read = bestOf(5, [&] {
        xml::Document doc(f.path);
        doc.DetachRoot();
    });
    const double plain = bestOf(5, [&] {
        xercesc::XercesDOMParser parser;
        parser.setLoadExternalDTD(false);
        const xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(f.bytes.constData()),
                                                XMLSize_t(f.bytes.size()), "bench", false);
        parser.parse(source);
    });
    std::printf("document size %.1f MB: library read %.1f ms, plain xerces DOM parse %.1f ms, ratio %.2f (limit 2.00)\n",
                double(f.bytes.size()) / (1024.0 * 1024.0), read, plain, read / plain);
    benchmark::Shutdown();
    // Exit status 1 when the read takes over twice the parse: 300 ms against 140 ms fails, 300
    // against 160 passes.
    return read <= 2.0 * plain ? 0 : 1;
}
