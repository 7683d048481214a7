-- ardour7-lua script: an LV2 or VST 3 plug-in in a session of its own: one
-- stereo track fed by the dummy backend's sine, the plug-in inserted by its
-- URI or name, run, its presets listed and one loaded, the controls changed
-- and the session saved. It checks nothing itself: every observation is
-- printed as "@@ key value" for controls.py.
--
-- Environment: REALHOST_SESSION_DIR (new folder), REALHOST_LINKREAD (region
-- reader), REALHOST_BLOCK_SIZE, REALHOST_PLUGIN_TYPE ("LV2", "VST3"),
-- REALHOST_PLUGIN_ID (URI or name), REALHOST_SNAPSHOT (session name),
-- REALHOST_SLACK (factor for every wait: more than 1 under qemu).
-- Shared helpers and environment: REALHOST_LUA_COMMON (session_common.lua).

dofile(assert(os.getenv("REALHOST_LUA_COMMON")))
local kind = assert(os.getenv("REALHOST_PLUGIN_TYPE"))
local id = assert(os.getenv("REALHOST_PLUGIN_ID"))
local snapshot = assert(os.getenv("REALHOST_SNAPSHOT"))

local s, track, proc = new_plugin_session(snapshot, kind, id)
if not s then return end

-- The n-th control, as Ardour counts them: 0 to 4 the five controls
-- (gain, bus, mon, tilt, drive), 5 to 7 meter, led and stat.
local function report_controls(tag)
  report_values(tag, function(n) return ARDOUR.LuaAPI.get_processor_param(proc, n, true) end)
end

local plugin = proc:to_insert():plugin(0)
obs("name", plugin:name())
obs("parameter_count", plugin:parameter_count())
for p = 0, plugin:parameter_count() - 1 do
  obs("input." .. p, tostring(plugin:parameter_is_input(p)))
end
for _, label in ipairs({"Bus 1 Thru (Default)", "Bus 1 Send Only (Mute)", "Warm Pad Brightener",
                        "Bus 2 Send Only (Mute)"}) do
  local preset = plugin:preset_by_label(label)
  obs("preset", label .. "=" .. (preset and preset.uri or "none"))
end

obs("set_bus", ARDOUR.LuaAPI.set_processor_param(proc, 1, 1))
run_and_roll(s, track, proc, report_controls)

local preset = plugin:preset_by_label("Warm Pad Brightener")
obs("load_preset", plugin:load_preset(preset))
seconds(0.5)
report_controls("preset")

obs("set_bus", ARDOUR.LuaAPI.set_processor_param(proc, 1, 2))
obs("set_harmonics", ARDOUR.LuaAPI.set_processor_param(proc, 4, 60))
obs("set_gain", ARDOUR.LuaAPI.set_processor_param(proc, 0, -3.5))
seconds(0.5)
report_controls("saved")
s:save_state("", false, false, false, false, false)
close_session()
obs("done", 1)
