// What one progress report costs the UI thread, against a full repaint of the 1340 x 800 surface
// measured in the same run. A report sets the bar's value and the label's text, paints the dirty
// rectangles and presents. Presenting is a copy of the surface's pixels to a buffer: the whole
// surface, as the window is handed it today, or only the repainted rectangles, as a presentation
// of the damaged area would copy. The tree is the launcher screen's with the real embedded images,
// minus the web page (which paints nothing of its own). CPU time, best of the repetitions, so that
// other work on the machine does not count.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "ui/gdiplus_button.h"
#include "ui/gdiplus_component_root.h"
#include "ui/gdiplus_progress_bar.h"

namespace {

enum class Presentation { WholeSurface, RepaintedRectangles };

class Screen {
 public:
  explicit Screen(Presentation presentation) : presentation_(presentation) {
    root_.SetBounds(0, 0, 1340, 800);
    root_.SetMouseTransparent(true);
    auto panel = Make<CGdiPlusComponent>("logo_panel", {0, 0, 1340, 800}, 132);
    panel->AddChild(Make<CGdiPlusButton>("Close", {1231, 167, 37, 38}, 133));
    panel->AddChild(Make<CGdiPlusButton>("Min", {1196, 167, 37, 34}, 136));
    auto track = Make<CGdiPlusComponent>("progressBack", {627, 400, 495, 19}, 134);
    auto bar = Make<CGdiPlusProgressBar>("progress", {643, 405, 462, 8}, 0);
    bar->SetProgressImage(135, "PNG");
    bar->SetValue(100);
    bar_ = bar.get();
    auto label = Make<CGdiPlusComponent>("text", {627, 410, 495, 30}, 0);
    label->SetText("text");
    label->SetTextColor(0xFFFFFFFF);
    label->SetFont("宋体", 16);
    label_ = label.get();
    track->AddChild(std::move(bar));
    panel->AddChild(std::move(track));
    panel->AddChild(std::move(label));
    root_.AddChild(std::move(panel));
    presented_.resize(std::size_t(surface_.Stride()) * std::size_t(surface_.Height()));
    PaintAndPresent();
  }

  void Report(int percent) {
    bar_->SetValue(percent);
    char text[64];
    std::snprintf(text, sizeof text, "资源更新中(%d%%)", percent);
    label_->SetText(text);
    PaintAndPresent();
  }

  void RepaintAll() {
    root_.AddDirtyRect(root_.GetBounds());
    PaintAndPresent();
  }

 private:
  template <typename T>
  static std::unique_ptr<T> Make(const std::string& name, const Rect& r, int imageId) {
    auto c = std::make_unique<T>(name);
    c->SetBounds(r.x, r.y, r.width, r.height);
    if (imageId != 0) c->SetImage(imageId, "PNG");
    return c;
  }

  void PaintAndPresent() {
    const std::vector<Rect> damaged = root_.DirtyRects();
    root_.PaintDirtyRects(surface_);
    const std::uint8_t* pixels = surface_.Pixels();
    const std::size_t stride = std::size_t(surface_.Stride());
    if (presentation_ == Presentation::WholeSurface) {
      std::memcpy(presented_.data(), pixels, presented_.size());
    } else {
      for (const Rect& r : damaged) {
        for (std::int32_t y = r.y; y < r.y + r.height; ++y) {
          const std::size_t offset = std::size_t(y) * stride + std::size_t(r.x) * 4;
          std::memcpy(presented_.data() + offset, pixels + offset, std::size_t(r.width) * 4);
        }
      }
    }
    benchmark::DoNotOptimize(presented_.data());
  }

  Presentation presentation_;
  CGdiPlusComponentRoot root_{"root"};
  CGdiPlusProgressBar* bar_ = nullptr;
  CGdiPlusComponent* label_ = nullptr;
  platform::Graphics surface_{1340, 800};
  std::vector<std::uint8_t> presented_;
};

void BM_ProgressReport(benchmark::State& state, Presentation presentation) {
  Screen screen(presentation);
  int percent = 0;
  for (auto _ : state) {
    percent = percent % 100 + 1;  // every report changes both the bar and the label
    screen.Report(percent);
  }
}
BENCHMARK_CAPTURE(BM_ProgressReport, whole_surface, Presentation::WholeSurface)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ProgressReport, repainted_rectangles, Presentation::RepaintedRectangles)
    ->Unit(benchmark::kMicrosecond);

void BM_FullRepaint(benchmark::State& state) {
  Screen screen(Presentation::WholeSurface);
  for (auto _ : state) screen.RepaintAll();
}
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMicrosecond);

// Keeps the best CPU time per benchmark over its repetitions (their median when only aggregates
// are reported).
class BestTimeReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
      auto [it, added] =
          best.try_emplace(run.run_name.str(), std::numeric_limits<double>::infinity());
      it->second = std::min(it->second, run.GetAdjustedCPUTime());
    }
  }
  std::map<std::string, double> best;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double full = reporter.best["BM_FullRepaint"];
  std::printf("full repaint: %.1f us (goal: a progress report under a tenth of it)\n", full);
  for (const char* name :
       {"BM_ProgressReport/whole_surface", "BM_ProgressReport/repainted_rectangles"}) {
    const double report = reporter.best[name];
    std::printf("%s: %.1f us, ratio %.3f, %s\n", name, report, report / full,
                report / full < 0.1 ? "goal met" : "goal NOT met");
  }
  return 0;
}
