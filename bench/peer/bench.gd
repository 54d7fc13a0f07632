# The same scene as bench_render's BM_LitSceneFrame, built in code: 200 boxes
# in the house's textures down a fogged corridor, a floor, the flashlight (a
# spot light on the camera, with shadows at the top level), three orange point
# lamps, a HUD of four texts and eight slot squares. Measures the mean frame
# time over a few seconds and prints it.
#
# Level after "--" on the command line: "medium" (no shadows, no
# multisampling) or "top" (filtered shadows from a 2048 map, 4x multisampling).
extends Spatial

const WARMUP_FRAMES = 60
const MEASURE_SECONDS = 4.0
const SURFACES = ["plaster", "wallpaper", "wood", "tiles", "concrete", "rusty_metal", "fabric"]

var level = "medium"
var frames = 0
var start_usec = 0

func _texture(name):
	var image = Image.new()
	var err = image.load(ProjectSettings.globalize_path("res://") + "../../assets/textures/" + name + ".png")
	if err != OK:
		push_error("cannot read texture " + name)
	var tex = ImageTexture.new()
	# Mipmapped, filtered and repeated, as our renderer samples them.
	tex.create_from_image(image, Texture.FLAG_MIPMAPS | Texture.FLAG_FILTER | Texture.FLAG_REPEAT)
	return tex

func _material(tex, color, metres_per_repeat, size):
	var m = SpatialMaterial.new()
	m.albedo_texture = tex
	m.albedo_color = color
	m.uv1_scale = Vector3(size.x / metres_per_repeat, size.y / metres_per_repeat, 1)
	m.roughness = 0.8
	return m

func _ready():
	for a in OS.get_cmdline_args():
		if a == "top" or a == "medium":
			level = a
	var top = level == "top"
	get_viewport().msaa = Viewport.MSAA_4X if top else Viewport.MSAA_DISABLED
	# One shadow map of 2048 x 2048 for the flashlight, as ours: Godot cuts its
	# atlas into four quadrants and, by default, the first into four maps, so a
	# 2048 atlas would give the light a map of 512 x 512. A 4096 atlas with an
	# undivided first quadrant gives it 2048 x 2048.
	get_viewport().shadow_atlas_size = 4096 if top else 0
	get_viewport().shadow_atlas_quad_0 = Viewport.SHADOW_ATLAS_QUADRANT_SUBDIV_1

	var env = Environment.new()
	env.background_mode = Environment.BG_COLOR
	env.background_color = Color(0, 0, 0)
	env.ambient_light_color = Color(0.1, 0.1, 0.1)
	env.fog_enabled = true
	env.fog_color = Color(0, 0, 0)
	env.fog_depth_begin = 0.0
	env.fog_depth_end = 40.0
	var we = WorldEnvironment.new()
	we.environment = env
	add_child(we)

	var eye = Camera.new()
	eye.translation = Vector3(0, 1.6, 6)  # our +Z forward is Godot's -Z
	eye.rotation_degrees = Vector3(-10, 0, 0)
	eye.far = 80
	eye.current = true
	add_child(eye)
	var torch = SpotLight.new()
	torch.translation = Vector3(0.25, -0.2, 0)
	torch.light_energy = 3
	torch.spot_range = 30
	torch.spot_angle = 22.5
	torch.shadow_enabled = top
	eye.add_child(torch)
	for i in range(3):
		var lamp = OmniLight.new()
		lamp.translation = Vector3(-4 + 4 * i, 2.5, -(6 + 8 * i))
		lamp.light_color = Color(1, 0.6, 0.3)
		lamp.omni_range = 8
		add_child(lamp)

	var textures = {}
	for s in SURFACES + ["wood_floor"]:
		textures[s] = _texture(s)
	var floor_mesh = PlaneMesh.new()
	floor_mesh.size = Vector2(30, 50)
	var floor_node = MeshInstance.new()
	floor_node.mesh = floor_mesh
	floor_node.translation = Vector3(0, 0, -20)
	floor_node.material_override = _material(textures["wood_floor"], Color(1, 1, 1), 2.4, Vector2(30, 50))
	add_child(floor_node)
	var cube = CubeMesh.new()
	cube.size = Vector3(1, 1, 1)
	var materials = []
	for s in SURFACES:
		materials.append(_material(textures[s], Color(0.8, 0.7, 0.65), 1.2, Vector2(1, 1)))
	for z in range(20):
		for x in range(10):
			var box = MeshInstance.new()
			box.mesh = cube
			box.translation = Vector3(-9 + 2 * x, 0.5, -2 * z)
			box.rotation_degrees = Vector3(0, -17 * (x + z), 0)
			box.material_override = materials[(x + z) % 7]
			add_child(box)

	var hud = CanvasLayer.new()
	add_child(hud)
	var font = DynamicFont.new()
	font.font_data = load_font()
	font.size = 40
	var lines = ["FIND THE WAY OUT", "\uFFE025", "Key found: blue", "Map 3 / 9"]
	for i in range(4):
		var label = Label.new()
		label.text = lines[i]
		label.add_font_override("font", font)
		label.align = Label.ALIGN_CENTER
		label.rect_position = Vector2(240, 12 + 60 * i)
		label.rect_size = Vector2(800, 56)
		hud.add_child(label)
	for i in range(8):
		var slot = ColorRect.new()
		slot.color = Color(0.1, 0.1, 0.1, 0.8)
		slot.rect_position = Vector2(640 - 315 + 90 * i - 40, 720 - 60 - 40)
		slot.rect_size = Vector2(80, 80)
		hud.add_child(slot)

func load_font():
	var data = DynamicFontData.new()
	data.font_path = ProjectSettings.globalize_path("res://") + "../../assets/fonts/DejaVuSans.ttf"
	return data

func _process(_delta):
	frames += 1
	if frames == WARMUP_FRAMES:
		start_usec = OS.get_ticks_usec()
	elif frames > WARMUP_FRAMES:
		var seconds = (OS.get_ticks_usec() - start_usec) / 1e6
		if seconds >= MEASURE_SECONDS:
			var n = frames - WARMUP_FRAMES
			print("peer %s: %.2f ms per frame over %d frames" % [level, seconds * 1000.0 / n, n])
			get_tree().quit()
