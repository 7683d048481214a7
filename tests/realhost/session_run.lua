-- ardour7-lua script: builds a session with one stereo track fed by the dummy
-- backend's sine, inserts the plug-in, runs it, loads a program, changes a
-- parameter and saves. It checks nothing itself: every observation is printed
-- as "@@ key value" for realhost.py.
--
-- Environment: REALHOST_SESSION_DIR (new folder), REALHOST_LINKREAD (region
-- reader), REALHOST_BLOCK_SIZE, REALHOST_PLUGIN (name), REALHOST_SLACK (factor
-- for every wait: more than 1 under qemu).
-- Shared helpers and environment: REALHOST_LUA_COMMON (session_common.lua).

dofile(assert(os.getenv("REALHOST_LUA_COMMON")))
local plugin_name = assert(os.getenv("REALHOST_PLUGIN"))

local s, track, proc = new_plugin_session("realhost", "LXVST", plugin_name)
if not s then return end

local function report_controls(tag)
  report_values(tag, function(i) return plugin_control(proc, i):get_value() end)
end

local plugin = proc:to_insert():plugin(0)
obs("parameter_count", plugin:parameter_count())
for i = 0, plugin:parameter_count() - 1 do
  local _, _, desc = ARDOUR.LuaAPI.plugin_automation(proc, i)
  obs("name." .. i, plugin_control(proc, i):name())
  obs("label." .. i, desc.label)
  obs("range." .. i, string.format("%.9g %.9g", desc.lower, desc.upper))
  obs("step." .. i, string.format("%.9g", desc.step))
end

-- "Send Bus" to "Bus 2" before the first block, so that bus 1 stays empty.
obs("set_bus", ARDOUR.LuaAPI.set_processor_param(proc, 1, 1 / 3))
run_and_roll(s, track, proc, report_controls)

-- From here on only the plug-in changes its parameters until the snapshot;
-- Ardour notes such changes when the plug-in reports them.
local preset = plugin:preset_by_label("Warm Pad Brightener")
obs("preset_uri", preset.uri)
obs("load_preset", plugin:load_preset(preset))
seconds(0.5)
report_controls("program")
s:save_state("after-program", false, false, false, false, false)

obs("set_bus", ARDOUR.LuaAPI.set_processor_param(proc, 1, 2 / 3))
obs("set_harmonics", ARDOUR.LuaAPI.set_processor_param(proc, 4, 0.6))
seconds(0.3)
report_controls("saved")
s:save_state("", false, false, false, false, false)
close_session()
obs("done", 1)
