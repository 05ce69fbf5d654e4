// The 3D hills against plain peers. Terrain: the 60 × 60 height field for
// 40 hills (mean of cones, colours, normals, peaks) beside a loop that fills
// the same buffers with zero heights and flat normals; aim at most 10x.
// Frame (needs a GL display, e.g. under Xvfb with QT_QPA_PLATFORM=xcb): one
// frame of the view with its ground, fog, lights and 40 labels, read back
// from the frame buffer, beside a GL widget of the same size that draws the
// same vertex and index buffers with one call and no labels, read back the
// same way; aim at most 2x.
#include "OffscreenBenchMain.h"
#include "Visualisation/ThreeD/Cluster3DWnd.h"
#include "Visualisation/ThreeD/HillsCamera.h"
#include "Visualisation/ThreeD/HillsTerrain.h"
#include "uikit/Dc.h"

#include <QOpenGLWidget>
#include <QSurfaceFormat>
#include <QPainter>

#include <GL/gl.h>

#include <functional>

namespace {

constexpr int kHills = 40;
constexpr int kWidth = 640, kHeight = 480;

CCluster3DState FortyHills() {
  ClusterWebSource source;
  source.hits = 4000;
  for (int i = 0; i < kHills; ++i)
    source.clusters.push_back({static_cast<LONG>(400 - i * 9), QStringLiteral("Thema %1 / Stichwort / Ort").arg(i), 700,
                               true, QStringLiteral("01.02.2026, 10:00 - 03.02.2026, 18:30")});
  CCluster3DState state;
  state.Build(source);
  return state;
}

void BM_HillsTerrainRebuild(benchmark::State& state) {
  const CCluster3DState hills = FortyHills();
  C3DTerrainMesh mesh;
  for (auto _ : state) {
    mesh.Build(hills.m_hills, hills.m_crBase, hills.m_crPeak);
    benchmark::DoNotOptimize(mesh.Vertices().data());
  }
}
BENCHMARK(BM_HillsTerrainRebuild)->Unit(benchmark::kMicrosecond);

// The peer: the same grid filled flat.
void BM_PeerFlatFill(benchmark::State& state) {
  const unsigned n = C3DTerrainMesh::kGridSize;
  std::vector<C3DVertex> vertices((n + 1) * (n + 1) + 4);
  for (auto _ : state) {
    for (unsigned r = 0; r <= n; ++r)
      for (unsigned c = 0; c <= n; ++c) {
        C3DVertex& v = vertices[c + (n + 1) * r];
        v.x = -5.f + c * 10.f / n;
        v.y = 0;
        v.z = -5.f + r * 10.f / n;
        v.nx = 0;
        v.ny = 1;
        v.nz = 0;
        v.r = 0x0F;
        v.g = 0x36;
        v.b = 0x91;
        v.a = 255;
      }
    benchmark::DoNotOptimize(vertices.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PeerFlatFill)->Unit(benchmark::kMicrosecond);

// Loads the hills into the view without a search, as an archived view is loaded.
void LoadHills(CCluster3DWnd& view) {
  CArchive head;
  view.IItemSelectorWnd::Serialize(head);
  FortyHills().Serialize(head);
  CArchive in(head.buffer());
  view.Serialize(in);
}

bool WaitFor(const std::function<bool()>& done) {
  for (int i = 0; i < 2000 && !done(); ++i) QApplication::processEvents(QEventLoop::AllEvents, 5);
  return done();
}

void BM_HillsFrame(benchmark::State& state) {
  QWidget window;
  window.resize(kWidth, kHeight);
  auto* view = new CCluster3DWnd(&window, nullptr);
  view->setGeometry(0, 0, kWidth, kHeight);
  window.show();
  LoadHills(*view);
  view->update();
  if (!WaitFor([&] { return view->IsDeviceReady() && view->FramesDrawn() > 0; })) {
    state.SkipWithError("no GL on this display");
    return;
  }
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter painter(&image);
    zui::Dc dc(painter);
    view->DrawToDC(&dc, nullptr, nullptr);
  }
  state.counters["labels"] = static_cast<double>(view->LabelBoxes().size());
}
BENCHMARK(BM_HillsFrame)->Unit(benchmark::kMillisecond);

// The peer: the same buffers with one draw call, nothing else.
class CPeerSurface final : public QOpenGLWidget {
 public:
  explicit CPeerSurface(const C3DTerrainMesh& mesh) : m_mesh(mesh) {}
  int frames = 0;

 protected:
  void paintGL() override {
    glViewport(0, 0, width(), height());
    glClearColor(1, 0.7f, 0.3f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(hills3d::ProjectionMatrix().constData());
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(hills3d::ViewMatrix({-0.61f, -2.09f, 23}).constData());
    const C3DVertex* v = m_mesh.Vertices().data();
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(C3DVertex), &v->x);
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(C3DVertex), &v->r);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(m_mesh.Indices().size()), GL_UNSIGNED_SHORT,
                   m_mesh.Indices().data());
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisable(GL_DEPTH_TEST);
    ++frames;
  }

 private:
  const C3DTerrainMesh& m_mesh;
};

void BM_PeerOneDrawCall(benchmark::State& state) {
  const CCluster3DState hills = FortyHills();
  C3DTerrainMesh mesh;
  mesh.Build(hills.m_hills, hills.m_crBase, hills.m_crPeak);
  CPeerSurface peer(mesh);
  QSurfaceFormat format;
  format.setVersion(2, 1);
  format.setProfile(QSurfaceFormat::CompatibilityProfile);
  format.setDepthBufferSize(24);
  peer.setFormat(format);
  peer.resize(kWidth, kHeight);
  if (HillsGlState() != HillsGl::Ready) {
    state.SkipWithError("no GL on this display");
    return;
  }
  peer.show();
  if (!WaitFor([&] { return peer.frames > 0; })) {
    state.SkipWithError("the peer drew no frame");
    return;
  }
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter painter(&image);
    painter.drawImage(0, 0, peer.grabFramebuffer());
  }
}
BENCHMARK(BM_PeerOneDrawCall)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return RunOffscreenBenchmarks(argc, argv); }
