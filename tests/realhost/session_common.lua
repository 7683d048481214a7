-- What every ardour7-lua driver of the suite shares, loaded with dofile from
-- REALHOST_LUA_COMMON. Observations are printed as "@@ key value".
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
