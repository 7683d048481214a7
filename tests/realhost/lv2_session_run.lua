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

-- The n-th control port, as Ardour counts them: 0 to 4 the five controls
-- (gain, bus, mon, tilt, drive), 5 to 7 meter, led and stat.
local plugin, proc
local function report_ports(tag)
  for n = 0, 7 do
    local value = ARDOUR.LuaAPI.get_processor_param(proc, n, true)
    obs(tag .. "." .. n, string.format("%.9g", value))
  end
end

start_dummy_engine()
local s = create_session(dir, "lv2", 48000)
if not s then obs("error", "create_session failed") return end
obs("block_size", s:get_block_size())

local tracks = s:new_audio_track(2, 2, nil, 1, "Carrier", ARDOUR.PresentationInfo.max_order,
                                 ARDOUR.TrackMode.Normal, true, false)
local track = tracks:front()
track:monitoring_control():set_value(ARDOUR.MonitorChoice.MonitorInput,
                                     PBD.GroupControlDisposition.NoGroup)

proc = ARDOUR.LuaAPI.new_plugin(s, uri, ARDOUR.PluginType.LV2, "")
if proc:isnil() then obs("error", "Ardour offers no LV2 plug-in " .. uri) return end
plugin = proc:to_insert():plugin(0)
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
track:add_processor_by_index(proc, 0, nil, true)
seconds(2)
report_ports("running")
read_region("region.stopped", 300)

s:request_roll(ARDOUR.TransportRequestSource.TRS_UI)
seconds(1)
read_region("region.rolling", 100)
obs("transport_sample", s:transport_sample())
s:request_stop(false, false, ARDOUR.TransportRequestSource.TRS_UI)
seconds(0.3)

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
