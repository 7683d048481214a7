-- ardour7-lua script: the LV2 bundle in a session of its own: one stereo
-- track fed by the dummy backend's sine, the plug-in inserted by URI, run,
-- its presets listed and one loaded, the controls changed and the session
-- saved. It checks nothing itself: every observation is printed as
-- "@@ key value" for lv2.py.
--
-- Environment: REALHOST_SESSION_DIR (new folder), REALHOST_LINKREAD (region
-- reader), REALHOST_BLOCK_SIZE, REALHOST_LV2_URI, REALHOST_SLACK (factor for
-- every wait: more than 1 under qemu).
-- Shared helpers and environment: REALHOST_LUA_COMMON (session_common.lua).

dofile(assert(os.getenv("REALHOST_LUA_COMMON")))
local uri = assert(os.getenv("REALHOST_LV2_URI"))

local s, track, proc = new_plugin_session("lv2", "LV2", uri)
if not s then return end

-- The n-th control port, as Ardour counts them: 0 to 4 the five controls
-- (gain, bus, mon, tilt, drive), 5 to 7 meter, led and stat.
local function report_ports(tag)
  report_values(tag, function(n) return ARDOUR.LuaAPI.get_processor_param(proc, n, true) end)
end

local plugin = proc:to_insert():plugin(0)
obs("name", plugin:name())
obs("parameter_count", plugin:parameter_count())
for _, p in ipairs({4, 5, 6, 7, 8, 9, 10, 11}) do
  obs("input." .. p, tostring(plugin:parameter_is_input(p)))
end
for _, label in ipairs({"Bus 1 Thru (Default)", "Bus 1 Send Only (Mute)", "Warm Pad Brightener",
                        "Bus 2 Send Only (Mute)"}) do
  local preset = plugin:preset_by_label(label)
  obs("preset", label .. "=" .. (preset and preset.uri or "none"))
end

obs("set_bus", ARDOUR.LuaAPI.set_processor_param(proc, 1, 1))
run_and_roll(s, track, proc, report_ports)

local preset = plugin:preset_by_label("Warm Pad Brightener")
obs("load_preset", plugin:load_preset(preset))
seconds(0.5)
report_ports("preset")

obs("set_bus", ARDOUR.LuaAPI.set_processor_param(proc, 1, 2))
obs("set_harmonics", ARDOUR.LuaAPI.set_processor_param(proc, 4, 60))
obs("set_gain", ARDOUR.LuaAPI.set_processor_param(proc, 0, -3.5))
seconds(0.5)
report_ports("saved")
s:save_state("", false, false, false, false, false)
close_session()
obs("done", 1)
