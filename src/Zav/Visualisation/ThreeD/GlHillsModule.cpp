// The GL module: the hills drawn with the fixed-function pipeline of an
// OpenGL 2.1 compatibility context (two directional lights, a material,
// vertex colours, fog over the ground plane), the labels drawn by the view
// with QPainter over the frame.
#include "Visualisation/ThreeD/HillsSurface.h"
#include "Visualisation/ThreeD/HillsVertex.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QPainter>
#include <QSurfaceFormat>

#include <GL/gl.h>

namespace {

// The probe and the widget both take their format from here, so the probe's answer holds for the
// same kind of context the widget later asks for.
QSurfaceFormat HillsFormat() {
  QSurfaceFormat format;
  format.setVersion(2, 1);
  format.setProfile(QSurfaceFormat::CompatibilityProfile);
  format.setDepthBufferSize(24);
  return format;
}

// At least four hex digits, padded with zeros: GL_INVALID_VALUE, 1281 in decimal, reads "GL
// 0x0501".
QString GlErrorText(GLenum error) {
  return QStringLiteral("GL 0x%1").arg(static_cast<unsigned>(error), 4, 16, QLatin1Char('0'));
}

// The direction is the way the light travels, so it is negated: (0, -1, 4) is handed over as (0,
// 1, -4, 0). The last component 0 makes the light directional. GL transforms the position by the
// model-view matrix current at this call, so the view must be loaded before.
void SetLight(GLenum light, const GLfloat diffuse[3], const GLfloat specular[3], const GLfloat ambient[3],
              const GLfloat direction[3]) {
  const GLfloat d[4] = {diffuse[0], diffuse[1], diffuse[2], 1};
  const GLfloat s[4] = {specular[0], specular[1], specular[2], 1};
  const GLfloat a[4] = {ambient[0], ambient[1], ambient[2], 1};
  // A directional light is given by the way towards it.
  const GLfloat towards[4] = {-direction[0], -direction[1], -direction[2], 0};
  glLightfv(light, GL_DIFFUSE, d);
  glLightfv(light, GL_SPECULAR, s);
  glLightfv(light, GL_AMBIENT, a);
  glLightfv(light, GL_POSITION, towards);
  glEnable(light);
}

class CGlHillsSurface final : public QOpenGLWidget, public IHillsSurface {
 public:
  CGlHillsSurface(QWidget* parent, IHillsScene* scene) : QOpenGLWidget(parent), m_scene(scene) {
    // The format has to be set before the widget's context is made, which Qt does when the widget
    // is first shown or grabbed.
    setFormat(HillsFormat());
    // The view under the surface takes the mouse and the keys.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
  }

  QWidget* Widget() override { return this; }
  QImage Grab() override { return grabFramebuffer(); }
  // Reads back the pixels of the last paint without drawing again, where Grab renders a new frame.
  // The image is empty before the first good paint, after a failed one and when the read fails.
  QImage LastFrame() override {
    if (!isValid() || !m_drawn) return {};
    // The widget's framebuffer keeps the frame composed on the screen until the next paintGL.
    const qreal ratio = devicePixelRatioF();
    // Cut to whole pixels the same way as the viewport in DrawScene: a width of 333 at ratio 1.5
    // gives 499 in both.
    QImage frame(static_cast<int>(width() * ratio), static_cast<int>(height() * ratio), QImage::Format_RGBA8888);
    if (frame.isNull()) return {};
    makeCurrent();
    // A row is four bytes per pixel, so an alignment of 4 adds no padding and GL's rows match
    // those of the QImage.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, frame.width(), frame.height(), GL_RGBA, GL_UNSIGNED_BYTE, frame.bits());
    const bool ok = glGetError() == GL_NO_ERROR;
    doneCurrent();
    if (!ok) return {};
    frame = frame.mirrored().convertToFormat(QImage::Format_RGB32); // GL's rows run bottom up
    // Set on the finished image, so that it is drawn at the widget's logical size and not enlarged
    // by the ratio.
    frame.setDevicePixelRatio(ratio);
    return frame;
  }

 protected:
  void paintGL() override {
    const CHillsFrame& frame = m_scene->PrepareFrame();
    // GL keeps an error flag until it is read. The old ones are drained here, or the check after
    // DrawScene would blame this frame for an earlier error.
    while (glGetError() != GL_NO_ERROR) {
    }
    DrawScene(frame);
    // Read before the painter opens, so only the scene's own calls count. On an error the overlay
    // is skipped, and the cleared m_drawn keeps LastFrame from handing out a broken picture.
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
      m_drawn = false;
      m_scene->FrameDone(false, GlErrorText(error));
      return;
    }
    {
      // The inner block ends the painter, and with it its pending drawing, before the scene is
      // told that the frame is done.
      QPainter painter(this);
      m_scene->PaintOverlay(painter);
    }
    m_drawn = true;
    m_scene->FrameDone(true, {});
  }

 private:
  // Sets every state it relies on anew for each frame, because the QPainter of the frame before
  // worked in the same context. The lights need the view matrix loaded, and the ground comes
  // before the terrain because the terrain is blended over what is already there.
  void DrawScene(const CHillsFrame& frame) {
    const qreal ratio = devicePixelRatioF();
    glViewport(0, 0, static_cast<GLsizei>(width() * ratio), static_cast<GLsizei>(height() * ratio));
    glClearColor(static_cast<GLfloat>(frame.clear.redF()), static_cast<GLfloat>(frame.clear.greenF()),
                 static_cast<GLfloat>(frame.clear.blueF()), 1);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // With both faces drawn the winding of the triangles does not matter; a view matrix that
    // mirrors the depth axis, as hills3d::ViewMatrix builds, turns it round.
    glDisable(GL_CULL_FACE);
    glEnable(GL_DITHER);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_NORMALIZE);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(frame.projection.constData());
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(frame.view.constData());
    SetLights();
    DrawGround(frame);
    DrawTerrain(frame);
    // What QPainter expects to find.
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_NORMALIZE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
  }

  // The white model ambient and the white ambient of light 1 each add a material's ambient colour
  // once in full. The terrain's red of 0.15 thus starts at 0.15 + 0.15 = 0.3 before any diffuse
  // light.
  static void SetLights() {
    static const GLfloat kSun[3] = {0, -1, 4};
    static const GLfloat kDiffuse1[3] = {0.55f, 0.45f, 0.2f}, kSpecular1[3] = {0.7f, 0.65f, 0.55f},
                         kAmbient1[3] = {1, 1, 1};
    static const GLfloat kDiffuse0[3] = {0.8f, 0.3f, 0.0f}, kSpecular0[3] = {0.35f, 0.55f, 0.5f},
                         kAmbient0[3] = {0, 0, 0.05f}, kDown[3] = {0, -1, 0};
    // Lights are given in world space: the model-view matrix is the view's here.
    SetLight(GL_LIGHT1, kDiffuse1, kSpecular1, kAmbient1, kSun);
    SetLight(GL_LIGHT0, kDiffuse0, kSpecular0, kAmbient0, kDown);
    const GLfloat white[4] = {1, 1, 1, 1};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, white);
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
    glEnable(GL_LIGHTING);
  }

  // The plane lies at height -1.6 - 1 = -2.6 in the world, below the terrain's origin at -1.5. The
  // pushed matrix is popped at the end, so DrawTerrain starts from the bare view again.
  void DrawGround(const CHillsFrame& frame) {
    glPushMatrix();
    glTranslatef(0, -1.6f, 0);
    const GLfloat colour[4] = {static_cast<GLfloat>(frame.ground.redF()), static_cast<GLfloat>(frame.ground.greenF()),
                               static_cast<GLfloat>(frame.ground.blueF()), 1};
    const GLfloat none[4] = {0, 0, 0, 1};
    // While colour material is on, the tracked material follows the current colour and
    // glMaterialfv cannot change it.
    glDisable(GL_COLOR_MATERIAL);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, colour);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, colour);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, none);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, none);
    if (frame.fog) {
      // The plane fades into the background towards the horizon.
      const GLfloat fogColour[4] = {static_cast<GLfloat>(frame.clear.redF()), static_cast<GLfloat>(frame.clear.greenF()),
                                    static_cast<GLfloat>(frame.clear.blueF()), 1};
      // The share of the plane's own colour is (55 - d) / (55 - 12): full up to a distance of 12,
      // half at 33.5, none from 55 on.
      glFogi(GL_FOG_MODE, GL_LINEAR);
      glFogfv(GL_FOG_COLOR, fogColour);
      glFogf(GL_FOG_START, 12.f);
      glFogf(GL_FOG_END, 55.f);
      glHint(GL_FOG_HINT, GL_NICEST);
      glEnable(GL_FOG);
    }
    constexpr GLfloat w = 125.f, y = -1.f;
    glNormal3f(0, 1, 0);
    if (frame.wireframe) {
      glBegin(GL_LINE_STRIP);
      glVertex3f(-w, y, -w);
      glVertex3f(w, y, -w);
      glVertex3f(-w, y, w);
      glVertex3f(w, y, w);
      glEnd();
    } else {
      // In strips of small cells: a driver that fogs per vertex would fog
      // four far corners alone, and with them the whole plane.
      constexpr int kCells = 50;
      // 250 / 50 = 5 units a cell. Each strip takes 51 pairs of points, hence the <= on the
      // columns, and the last row ends at +125.
      constexpr GLfloat step = 2 * w / kCells;
      for (int row = 0; row < kCells; ++row) {
        const GLfloat z0 = -w + row * step, z1 = z0 + step;
        glBegin(GL_TRIANGLE_STRIP);
        for (int col = 0; col <= kCells; ++col) {
          const GLfloat x = -w + col * step;
          glVertex3f(x, y, z0);
          glVertex3f(x, y, z1);
        }
        glEnd();
      }
    }
    // Switched off whether or not it was on, so the fog never reaches the terrain.
    glDisable(GL_FOG);
    glPopMatrix();
  }

  // Without a mesh it returns before touching any state; the frame then shows the ground alone and
  // still counts as drawn.
  void DrawTerrain(const CHillsFrame& frame) {
    if (!frame.vertices || !frame.indices || frame.vertices->empty() || frame.indices->empty()) return;
    glPushMatrix();
    glTranslatef(0, -1.5f, 0);
    const GLfloat ambient[4] = {0.15f, 0.15f, 0.25f, 1};
    const GLfloat specular[4] = {0.7f, 0.85f, 0.6f, 1};
    const GLfloat none[4] = {0, 0, 0, 1};
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, frame.specular ? specular : none);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, none);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 11.f);
    // The vertex colours are the diffuse colour.
    glColorMaterial(GL_FRONT_AND_BACK, GL_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The pointers lead straight into the vector, which GL reads during glDrawElements, so the
    // mesh must stay unchanged until that call returns.
    const C3DVertex* v = frame.vertices->data();
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(C3DVertex), &v->x);
    glNormalPointer(GL_FLOAT, sizeof(C3DVertex), &v->nx);
    // Four bytes are read from r on, as three floats are from x and from nx, so those members of
    // C3DVertex must stay adjacent and in order.
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(C3DVertex), &v->r);
    glPolygonMode(GL_FRONT_AND_BACK, frame.wireframe ? GL_LINE : GL_FILL);
    // Indices are read as 16-bit values, so a mesh can reach vertices 0 to 65535 at most, and the
    // element type of frame.indices has to match.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(frame.indices->size()), GL_UNSIGNED_SHORT,
                   frame.indices->data());
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_BLEND);
    glPopMatrix();
  }

  // Borrowed and never deleted here; the scene has to outlive the painting.
  IHillsScene* m_scene;
  bool m_drawn = false; // the framebuffer holds a whole frame
};

} // namespace

// These declarations give the definitions below their C linkage and visibility. A definition whose
// parameters differ from them would become a separate C++ function under a mangled name.
extern "C" __attribute__((visibility("default"))) bool ZavProbeGlContext();
extern "C" __attribute__((visibility("default"))) IHillsSurface* ZavCreateHillsSurface(QWidget* parent,
                                                                                      IHillsScene* scene);

bool ZavProbeGlContext() {
  // Made and dropped before any widget asks for one: a platform without GL
  // answers here instead of failing inside the widget.
  QOpenGLContext context;
  context.setFormat(HillsFormat());
  if (!context.create()) return false;
  QOffscreenSurface surface;
  // The surface takes the format the context really got, which may differ from the one asked for.
  surface.setFormat(context.format());
  surface.create();
  if (!surface.isValid() || !context.makeCurrent(&surface)) return false;
  const QSurfaceFormat made = context.format();
  // Pairs compare major version first: 3.0 passes and 2.0 does not. A core profile is refused
  // because it lacks glBegin, the matrix stack and the lights; a context that reports no profile
  // is accepted.
  const bool ok = !context.isOpenGLES() && made.version() >= qMakePair(2, 1) &&
                  made.profile() != QSurfaceFormat::CoreProfile;
  context.doneCurrent();
  return ok;
}

// A non-null parent deletes the widget as Qt does with any child; without one the caller owns it.
IHillsSurface* ZavCreateHillsSurface(QWidget* parent, IHillsScene* scene) {
  return new CGlHillsSurface(parent, scene);
}
