// What a rendered frame costs at 1280 x 720 in the same run: 200 boxes dressed
// in the house's textures, fog, the flashlight, lamps and the HUD, at each
// quality level; next to it the same geometry in flat colour (no light, fog or
// texture), the floor the ratios are taken against, and an empty
// clear-and-present. Needs a display: run it under Xvfb, e.g.
//   xvfb-run -a -s "-screen 0 1280x720x24" build/bench_render
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Gl.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/ScenePrograms.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/SkinnedMeshes.h"
#include "engine/core/Assets.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

using namespace engine;

namespace {

struct Stage {
    std::unique_ptr<Window> window;
    std::unique_ptr<Engine> engine;
    GlRenderer* renderer = nullptr;
};

Stage& TheStage() {
    static Stage* stage = [] {
        auto* s = new Stage();
        Log::SetEcho(false);
        std::string error;
        s->window = Window::Open({"Gruth bench", 1280, 720, false, false}, error);
        if (!s->window) {
            std::fprintf(stderr, "bench_render: %s (run under xvfb-run)\n", error.c_str());
            std::exit(1);
        }
        EngineOptions o;
        o.dataFolder = "/tmp/gruth-bench-render";
        o.headless = false;
        o.clock = std::make_unique<SteppingClock>(1.0 / 60);
        o.logToFile = false;
        s->engine = std::make_unique<Engine>(std::move(o));
        auto ui = std::make_unique<UiSystem>(1280, 720);
        auto gl = std::make_unique<GlRenderer>(*s->window, ui.get());
        if (!gl->Ready()) {
            std::fprintf(stderr, "bench_render: %s\n", gl->Error().c_str());
            std::exit(1);
        }
        s->renderer = gl.get();
        s->engine->AddSystem(std::move(ui));
        s->engine->AddSystem(std::move(gl));
        return s;
    }();
    return *stage;
}

GameObject* Make(const char* name, Vector3 pos, Transform* parent = nullptr) {
    GameObject* go = World::Current()->CreateGameObject(name, parent);
    go->GetTransform().SetLocalPosition(pos);
    return go;
}

// A 10 x 20 grid of boxes down a dark corridor, the flashlight on the camera,
// three lamps, fog, and a HUD of texts and pictures.
void BuildScene() {
    static bool built = false;
    if (built) return;
    built = true;
    auto* air = Make("Air", {})->AddComponent<RenderSettings>();
    air->FogDensity = 0.06f;
    GameObject* eye = Make("Eye", {0, 1.6f, -6});
    eye->GetTransform().SetLocalEulerAngles({10, 0, 0});
    eye->AddComponent<Camera>()->SetFarClipPlane(80);
    GameObject* torch = Make("Flashlight", {0.25f, -0.2f, 0}, &eye->GetTransform());
    auto* spot = torch->AddComponent<Light>();
    spot->LightType = Light::Type::Spot;
    spot->Intensity = 3;
    spot->Range = 30;
    spot->SpotAngle = 45;
    spot->Shadows = true;
    for (int i = 0; i < 3; ++i) {
        auto* lamp = Make("Lamp", {-4.0f + 4 * i, 2.5f, 6.0f + 8 * i})->AddComponent<Light>();
        lamp->Color = {1, 0.6f, 0.3f};
        lamp->Range = 8;
    }
    auto* floor = Make("Floor", {0, 0, 20})->AddComponent<MeshRenderer>();
    floor->Shape = MeshRenderer::Primitive::Plane;
    floor->GetTransform().SetLocalScale({3, 1, 5});
    floor->Texture = {"textures/wood_floor.png"};
    floor->NormalMap = {"textures/wood_floor_n.png"};
    floor->Roughness = 0.6f;
    floor->TextureScale = 2.4f;
    // The house's surfaces, as tools/materials.py lays them: each with its normal map and roughness.
    const char* surfaces[] = {"plaster", "wallpaper", "wood", "tiles", "concrete", "rusty_metal", "fabric"};
    const float roughness[] = {0.85f, 0.7f, 0.55f, 0.25f, 0.9f, 0.45f, 0.95f};
    for (int z = 0; z < 20; ++z)
        for (int x = 0; x < 10; ++x) {
            auto* box = Make("Box", {-9.0f + 2 * x, 0.5f, 2.0f * z})->AddComponent<MeshRenderer>();
            box->Color = {0.6f + 0.07f * static_cast<float>(x % 5), 0.5f, 0.45f};
            const int s = (x + z) % 7;
            box->Texture = {std::string("textures/") + surfaces[s] + ".png"};
            box->NormalMap = {std::string("textures/") + surfaces[s] + "_n.png"};
            box->Roughness = roughness[s];
            box->TextureScale = 1.2f;
            box->GetTransform().SetLocalEulerAngles({0, 17.0f * static_cast<float>(x + z), 0});
        }
    GameObject* hud = Make("Hud", {});
    hud->AddComponent<Canvas>();
    const char* lines[] = {"FIND THE WAY OUT", "\xEF\xBF\xA0" "25", "Key found: blue", "Map 3 / 9"};
    for (int i = 0; i < 4; ++i) {
        GameObject* t = Make("Text", {}, &hud->GetTransform());
        auto* rt = t->AddComponent<RectTransform>();
        rt->AnchorMin = rt->AnchorMax = {0.5f, 1};
        rt->AnchoredPosition = {0, -40.0f - 60 * i};
        rt->SizeDelta = {800, 56};
        auto* text = t->AddComponent<Text>();
        text->SetText(lines[i]);
        text->FontSize = 40;
        text->Alignment = TextAnchor::MiddleCenter;
    }
    for (int i = 0; i < 8; ++i) {
        GameObject* slot = Make("Slot", {}, &hud->GetTransform());
        auto* rt = slot->AddComponent<RectTransform>();
        rt->AnchorMin = rt->AnchorMax = {0.5f, 0};
        rt->AnchoredPosition = {-315.0f + 90 * i, 60};
        rt->SizeDelta = {80, 80};
        slot->AddComponent<Image>()->Color = {0.1f, 0.1f, 0.1f, 0.8f};
    }
}

// Every benchmark here counts its rounds by the wall clock (UseRealTime): the
// frame's work runs on the driver's threads while this one waits in glFinish,
// so a count chosen by this thread's CPU time ran each level for a minute or
// more instead of the two seconds asked for.
void BM_ClearAndPresent(benchmark::State& state) {
    Stage& s = TheStage();
    for (auto _ : state) {
        s.renderer->ClearAndPresent();
        glFinish();
    }
}
BENCHMARK(BM_ClearAndPresent)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();

// One warm-up frame, then the timed frames (each waited for), with what was drawn.
void TimeSceneFrames(benchmark::State& state, Stage& s) {
    s.engine->Frame();
    for (auto _ : state) {
        s.engine->Frame();
        glFinish();
    }
    state.counters["objects"] = static_cast<double>(s.renderer->Scene()->VisibleObjects());
    state.counters["calls"] = static_cast<double>(s.renderer->Scene()->DrawCalls());
}

// Arg: the quality level. The whole frame: every engine step, drawing and presenting.
void BM_LitSceneFrame(benchmark::State& state) {
    Stage& s = TheStage();
    BuildScene();
    QualitySettings::SetQualityLevel(static_cast<int>(state.range(0)));
    state.SetLabel(QualitySettings::Current().name);
    TimeSceneFrames(state, s);
}
BENCHMARK(BM_LitSceneFrame)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();

// Args: the quality level, and whether it reads the surfaces' normal maps (1)
// or leaves them out (0): what the bumps cost a frame. The level table is the
// game's with only "normalMaps" changed. Run with
// --benchmark_enable_random_interleaving=true, so that both halves of a pair
// see the same load on a shared machine.
void BM_NormalMaps(benchmark::State& state) {
    Stage& s = TheStage();
    BuildScene();
    std::ifstream in(QualitySettings::DefaultFile());
    Json table = Json::parse(in);
    for (Json& level : table["levels"]) level["normalMaps"] = state.range(1) != 0;
    std::string error;
    if (!QualitySettings::Parse(table.dump(), error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    QualitySettings::SetQualityLevel(static_cast<int>(state.range(0)));
    state.SetLabel(QualitySettings::Current().name + (state.range(1) ? ", normal maps" : ", no normal maps"));
    TimeSceneFrames(state, s);
    QualitySettings::Load(QualitySettings::DefaultFile(), error);
}
BENCHMARK(BM_NormalMaps)->ArgsProduct({{0, 1, 2, 3, 5}, {0, 1}})->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();

// The floor: the same frame and geometry at Medium's picture (full scale, no
// multisampling), every mesh in flat colour without light, fog or texture.
void BM_FlatFrame(benchmark::State& state) {
    Stage& s = TheStage();
    BuildScene();
    QualitySettings::SetQualityLevel(2);
    s.renderer->Scene()->SetFlat(true);
    TimeSceneFrames(state, s);
    s.renderer->Scene()->SetFlat(false);
}
BENCHMARK(BM_FlatFrame)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();

// Arg: the quality level. The same frame with every mesh switched off: the HUD,
// the shadow map's clear, the offscreen target and its resolve, the engine's steps.
void BM_HudOnlyFrame(benchmark::State& state) {
    Stage& s = TheStage();
    BuildScene();
    QualitySettings::SetQualityLevel(static_cast<int>(state.range(0)));
    state.SetLabel(QualitySettings::Current().name);
    std::vector<MeshRenderer*> meshes = MeshRenderer::All();
    for (MeshRenderer* m : meshes) m->SetEnabled(false);
    s.engine->Frame();
    for (auto _ : state) {
        s.engine->Frame();
        glFinish();
    }
    for (MeshRenderer* m : meshes) m->SetEnabled(true);
}
BENCHMARK(BM_HudOnlyFrame)->Arg(2)->Arg(5)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();

// Gruth as the game draws it: the skinned body with its joints under it,
// standing 3 m ahead in the flashlight, an arm raised.
SkinnedMeshRenderer* TheFigure() {
    static SkinnedMeshRenderer* figure = [] {
        GameObject* g = Make("gruth", {0.3f, 0.95f, -3.0f});
        g->GetTransform().SetLocalEulerAngles({0, 180, 0});
        auto* r = g->AddComponent<SkinnedMeshRenderer>();
        r->Model = {"models/gruth.glb"};
        auto model = r->GetModel();
        if (!model) {
            std::fprintf(stderr, "bench_render: no model/gruth.glb\n");
            std::exit(1);
        }
        // The joints, parents first (as the model lists them), each resting where the model's does.
        for (size_t j = 0; j < model->jointPaths.size(); ++j) {
            const std::string& path = model->jointPaths[j];
            const size_t slash = path.rfind('/');
            Transform* parent = &g->GetTransform();
            Vector3 local = model->jointRest[j];
            if (slash != std::string::npos) {
                const std::string up = path.substr(0, slash);
                parent = g->GetTransform().Find(up);
                for (size_t k = 0; k < j; ++k)
                    if (model->jointPaths[k] == up) local = model->jointRest[j] - model->jointRest[k];
            }
            GameObject* joint = Make(path.substr(slash + 1).c_str(), local, parent);
            if (path.ends_with("ShoulderR")) joint->GetTransform().SetLocalEulerAngles({-120, 0, 0});
        }
        return r;
    }();
    return figure;
}

// Arg: 0 without Gruth, 1 with him in view: the whole frame at Medium, as BM_LitSceneFrame/2.
void BM_GruthFrame(benchmark::State& state) {
    Stage& s = TheStage();
    BuildScene();
    TheFigure()->SetEnabled(state.range(0) != 0);
    QualitySettings::SetQualityLevel(2);
    TimeSceneFrames(state, s);
    TheFigure()->SetEnabled(false);
}
BENCHMARK(BM_GruthFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();

// What skinning alone costs: the figure's vertices run through the lit program
// (six lights, as Medium) with its triangles thrown away before they are drawn,
// 10 times a round. Arg 1 bends them by the joints, arg 0 takes the same
// vertices as they rest (the plain program): the difference is the skinning.
void BM_GruthSkinning(benchmark::State& state) {
    Stage& s = TheStage();
    BuildScene();
    SkinnedMeshRenderer* figure = TheFigure();
    figure->SetEnabled(true);
    s.engine->Frame();
    ScenePrograms programs(Assets::Root() + "/render");
    ScenePrograms::Key key{6, ScenePrograms::ShadowMode::None, false, 2, 1, 1, state.range(0) != 0};
    ScenePrograms::Program* p = programs.Get(key);
    SkinnedMeshes meshes;
    meshes.Gather();
    if (!p || meshes.Items().empty()) {
        state.SkipWithError("no program or no figure");
        return;
    }
    p->shader.Use();
    glEnable(GL_RASTERIZER_DISCARD);
    for (auto _ : state) {
        for (int i = 0; i < 10; ++i) meshes.Draw(meshes.Items()[0], p->joints);
        glFinish();
    }
    glDisable(GL_RASTERIZER_DISCARD);
    state.counters["vertices"] = static_cast<double>(meshes.Items()[0].model->vertices.size());
    figure->SetEnabled(false);
}
BENCHMARK(BM_GruthSkinning)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
