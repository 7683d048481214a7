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

local proc
local function control(i)
  return proc:to_automatable():automation_control(
    Evoral.Parameter(ARDOUR.AutomationType.PluginAutomation, 0, i), false)
end

local function report_values(tag)
  for i = 0, 7 do obs(tag .. "." .. i, string.format("%.9g", control(i):get_value())) end
end

start_dummy_engine()
local s = create_session(dir, "realhost", 48000)
if not s then obs("error", "create_session failed") return end
obs("block_size", s:get_block_size())

local tracks = s:new_audio_track(2, 2, nil, 1, "Carrier", ARDOUR.PresentationInfo.max_order,
                                 ARDOUR.TrackMode.Normal, true, false)
local track = tracks:front()
-- A stopped track feeds its plug-ins silence unless it monitors its input.
track:monitoring_control():set_value(ARDOUR.MonitorChoice.MonitorInput,
                                     PBD.GroupControlDisposition.NoGroup)

proc = ARDOUR.LuaAPI.new_plugin(s, plugin_name, ARDOUR.PluginType.LXVST, "")
if proc:isnil() then obs("error", "Ardour offers no LXVST plug-in named " .. plugin_name) return end
local plugin = proc:to_insert():plugin(0)
obs("parameter_count", plugin:parameter_count())
for i = 0, plugin:parameter_count() - 1 do
  local _, _, desc = ARDOUR.LuaAPI.plugin_automation(proc, i)
  obs("name." .. i, control(i):name())
  obs("label." .. i, desc.label)
  obs("range." .. i, string.format("%.9g %.9g", desc.lower, desc.upper))
  obs("step." .. i, string.format("%.9g", desc.step))
end

-- "Send Bus" to "Bus 2" before the first block, so that bus 1 stays empty.
obs("set_bus", ARDOUR.LuaAPI.set_processor_param(proc, 1, 1 / 3))
track:add_processor_by_index(proc, 0, nil, true)
seconds(2)
report_values("running")
read_region("region.stopped", 300)

s:request_roll(ARDOUR.TransportRequestSource.TRS_UI)
seconds(1)
read_region("region.rolling", 100)
obs("transport_sample", s:transport_sample())
s:request_stop(false, false, ARDOUR.TransportRequestSource.TRS_UI)
seconds(0.3)

-- From here on only the plug-in changes its parameters until the snapshot;
-- Ardour notes such changes when the plug-in reports them.
local preset = plugin:preset_by_label("Warm Pad Brightener")
obs("preset_uri", preset.uri)
obs("load_preset", plugin:load_preset(preset))
seconds(0.5)
report_values("program")
s:save_state("after-program", false, false, false, false, false)

obs("set_bus", ARDOUR.LuaAPI.set_processor_param(proc, 1, 2 / 3))
obs("set_harmonics", ARDOUR.LuaAPI.set_processor_param(proc, 4, 0.6))
seconds(0.3)
report_values("saved")
s:save_state("", false, false, false, false, false)
close_session()
obs("done", 1)
