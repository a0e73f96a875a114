// One whole interface frame: read the previewed document, render it as
// Markdown and draw every pane into the cell buffer; and what an idle frame
// costs on the terminal's output.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tui/data.h"
#include "tui/markdown.h"
#include "tui/render.h"
#include "tui/state.h"
#include "tui/terminal/buffer.h"
#include "tui/terminal/output.h"
#include "tui/terminal/terminal.h"

namespace {

namespace fs = std::filesystem;
using namespace tavrin_workflow;

/// A Markdown document of about `bytes` bytes mixing the block kinds a plan holds.
std::string document(std::size_t bytes) {
    const std::string section =
        "## Section\n\nSome *emphasised* and **strong** text with `inline code` and a [link](x.md).\n\n"
        "- first item\n- second item\n  - nested item\n\n> A quoted remark.\n\n"
        "```cpp\nint main() { return 0; }\n```\n\n| a | b |\n|---|---|\n| 1 | 2 |\n\n";
    std::string text = "# Plan\n\n";
    while (text.size() < bytes) text += section;
    return text;
}

/// A repository with one workstream whose spec is `size` bytes, loaded into a state.
struct Fixture {
    fs::path root;
    tui::AppState state;

    explicit Fixture(std::size_t size) {
        root = fs::temp_directory_path() / ("tavrin-bench-" + std::to_string(size));
        fs::remove_all(root);
        auto folder = root / "workflow/workstreams/001-bench";
        fs::create_directories(folder);
        std::ofstream(folder / "STATUS.md") << "---\nstatus: open\nsummary: Bench\nupdated: 2025-01-01\n---\n";
        std::ofstream(folder / "spec.md") << document(size);
        state.items = tui::load_items(root).value();
        state.artifact_index = 1;  // spec.md
    }
    ~Fixture() { fs::remove_all(root); }
};

void WholeFrame(benchmark::State& bench) {
    Fixture fixture(static_cast<std::size_t>(bench.range(0)));
    const tui::terminal::Rect area{0, 0, 120, 30};
    for (auto _ : bench) {
        auto buffer = tui::terminal::Buffer::empty(area);
        tui::terminal::Frame frame{area, buffer};
        tui::render(frame, fixture.state);
        benchmark::DoNotOptimize(buffer);
    }
    bench.SetBytesProcessed(static_cast<std::int64_t>(bench.iterations()) * bench.range(0));
}
BENCHMARK(WholeFrame)->Arg(10 << 10)->Arg(100 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

/// Draws through a terminal over memory as the loop does, the document
/// unchanged on disk: an idle frame reads it again and must write nothing.
void IdleFrameBytes(benchmark::State& bench) {
    Fixture fixture(static_cast<std::size_t>(bench.range(0)));
    auto output = tui::terminal::Output::memory();
    auto terminal = tui::terminal::Terminal::create(output, [] {
                        return tavrin_workflow::Result<tui::terminal::Size>(tui::terminal::Size{120, 30});
                    }).value();
    tui::FrameCache cache;
    auto draw = [&] {
        (void)terminal.draw([&](tui::terminal::Frame& frame) { tui::render(frame, fixture.state, cache); });
    };
    draw();
    const auto before = output.bytes_flushed();
    for (auto _ : bench) draw();
    bench.counters["bytes_per_idle_frame"] =
        static_cast<double>(output.bytes_flushed() - before) / static_cast<double>(bench.iterations());
}
BENCHMARK(IdleFrameBytes)->Arg(10 << 10)->Arg(100 << 10)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {
void MarkdownOnly(benchmark::State& bench) {
    const auto text = document(static_cast<std::size_t>(bench.range(0)));
    for (auto _ : bench) benchmark::DoNotOptimize(tui::render_markdown(text, 60));
}
BENCHMARK(MarkdownOnly)->Arg(100 << 10)->Unit(benchmark::kMillisecond);
}  // namespace
