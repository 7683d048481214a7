-- ardour7-lua script: loads the saved LV2 session, lets it run and prints the
-- plug-in's ports and the region as "@@ key value" for lv2.py.
--
-- Environment: REALHOST_SESSION_DIR, REALHOST_LINKREAD, REALHOST_BLOCK_SIZE,
-- REALHOST_SLACK (factor for every wait).

local dir = assert(os.getenv("REALHOST_SESSION_DIR"))
local linkread = assert(os.getenv("REALHOST_LINKREAD"))
local block_size = tonumber(assert(os.getenv("REALHOST_BLOCK_SIZE")))
local slack = tonumber(os.getenv("REALHOST_SLACK") or "1")

local function obs(key, value) print("@@ " .. key .. " " .. tostring(value)) end

AudioEngine:set_backend("None (Dummy)", "", "")
AudioEngine:set_device_name("Sine Wave")
AudioEngine:set_buffer_size(block_size)
local s = load_session(dir, "lv2")
if not s then obs("error", "load_session failed") return end

local track = s:route_by_name("Carrier")
if track:isnil() then obs("error", "no track Carrier") return end
local proc = track:nth_plugin(0)
if proc:isnil() then obs("error", "no plug-in on the track") return end
local plugin = proc:to_insert():plugin(0)
obs("name", plugin:name())

ARDOUR.LuaAPI.usleep(math.floor(1000000 * slack))
-- The n-th control port, as Ardour counts them: 0 to 4 the five controls.
for n = 0, 7 do
  obs("reloaded." .. n, string.format("%.9g", ARDOUR.LuaAPI.get_processor_param(proc, n, true)))
end
local cmd = string.format("'%s' --wait-ms %d 2>&1", linkread, math.floor(300 * slack))
local f = assert(io.popen(cmd))
for line in f:lines() do obs("region.reloaded", line) end
f:close()
close_session()
obs("done", 1)
