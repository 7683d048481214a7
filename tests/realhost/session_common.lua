-- What every ardour7-lua driver of the suite shares, loaded with dofile from
-- REALHOST_LUA_COMMON: the environment, the output, waits, region reads and
-- the session set-up. Observations are printed as "@@ key value".
--
-- Environment: REALHOST_SESSION_DIR, REALHOST_LINKREAD (region reader),
-- REALHOST_BLOCK_SIZE, REALHOST_SLACK (factor for every wait: more than 1
-- under qemu).

dir = assert(os.getenv("REALHOST_SESSION_DIR"))
linkread = assert(os.getenv("REALHOST_LINKREAD"))
block_size = tonumber(assert(os.getenv("REALHOST_BLOCK_SIZE")))
slack = tonumber(os.getenv("REALHOST_SLACK") or "1")

function obs(key, value) print("@@ " .. key .. " " .. tostring(value)) end

-- The region reader's lines, each as an observation under tag.
function read_region(tag, wait_ms)
  local cmd = string.format("'%s' --wait-ms %d 2>&1", linkread, math.floor(wait_ms * slack))
  local f = assert(io.popen(cmd))
  for line in f:lines() do obs(tag, line) end
  f:close()
end

function seconds(s) ARDOUR.LuaAPI.usleep(math.floor(s * slack * 1000000)) end

-- The dummy backend's "Sine Wave" device at the suite's block size.
function start_dummy_engine()
  AudioEngine:set_backend("None (Dummy)", "", "")
  AudioEngine:set_device_name("Sine Wave")
  AudioEngine:set_buffer_size(block_size)
end

-- The automation control of the plug-in's parameter i.
function plugin_control(proc, i)
  return proc:to_automatable():automation_control(
    Evoral.Parameter(ARDOUR.AutomationType.PluginAutomation, 0, i), false)
end

-- The plug-in's eight values, value(i) for i = 0 to 7, each as "tag.i".
function report_values(tag, value)
  for i = 0, 7 do obs(tag .. "." .. i, string.format("%.9g", value(i))) end
end

-- A new session called name in dir on the dummy engine, with one stereo track
-- "Carrier" fed by its sine, and the plug-in of Ardour's type kind ("LXVST",
-- "LV2") found by id (name or URI), not yet inserted. Returns the session,
-- the track and the processor; nothing after an "error" observation.
function new_plugin_session(name, kind, id)
  start_dummy_engine()
  local s = create_session(dir, name, 48000)
  if not s then obs("error", "create_session failed") return end
  obs("block_size", s:get_block_size())

  local tracks = s:new_audio_track(2, 2, nil, 1, "Carrier", ARDOUR.PresentationInfo.max_order,
                                   ARDOUR.TrackMode.Normal, true, false)
  local track = tracks:front()
  -- A stopped track feeds its plug-ins silence unless it monitors its input.
  track:monitoring_control():set_value(ARDOUR.MonitorChoice.MonitorInput,
                                       PBD.GroupControlDisposition.NoGroup)

  local proc = ARDOUR.LuaAPI.new_plugin(s, id, ARDOUR.PluginType[kind], "")
  if proc:isnil() then obs("error", "Ardour offers no " .. kind .. " plug-in " .. id) return end
  return s, track, proc
end

-- Inserts proc first on the track and lets it run stopped, then rolls the
-- transport for a second and stops it. report(tag) prints the plug-in's
-- values while it runs; the region is read stopped and rolling.
function run_and_roll(s, track, proc, report)
  track:add_processor_by_index(proc, 0, nil, true)
  seconds(2)
  report("running")
  read_region("region.stopped", 300)

  s:request_roll(ARDOUR.TransportRequestSource.TRS_UI)
  seconds(1)
  read_region("region.rolling", 100)
  obs("transport_sample", s:transport_sample())
  s:request_stop(false, false, ARDOUR.TransportRequestSource.TRS_UI)
  seconds(0.3)
end

-- The saved snapshot of the session in dir on the dummy engine, and the
-- plug-in first on its track "Carrier". Returns the session and the
-- processor; nothing after an "error" observation.
function load_plugin_session(snapshot)
  start_dummy_engine()
  local s = load_session(dir, snapshot)
  if not s then obs("error", "load_session failed for " .. snapshot) return end
  local track = s:route_by_name("Carrier")
  if track:isnil() then obs("error", "no track Carrier") return end
  local proc = track:nth_plugin(0)
  if proc:isnil() then obs("error", "no plug-in on the track") return end
  return s, proc
end
