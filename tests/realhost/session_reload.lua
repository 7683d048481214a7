-- ardour7-lua script: loads a saved session snapshot, lets it run and prints
-- the plug-in's values and the region as "@@ key value" for realhost.py.
--
-- Environment: REALHOST_SESSION_DIR, REALHOST_SNAPSHOT, REALHOST_LINKREAD,
-- REALHOST_BLOCK_SIZE, REALHOST_SLACK (factor for every wait).

local dir = assert(os.getenv("REALHOST_SESSION_DIR"))
local snapshot = assert(os.getenv("REALHOST_SNAPSHOT"))
local linkread = assert(os.getenv("REALHOST_LINKREAD"))
local block_size = tonumber(assert(os.getenv("REALHOST_BLOCK_SIZE")))
local slack = tonumber(os.getenv("REALHOST_SLACK") or "1")

local function obs(key, value) print("@@ " .. key .. " " .. tostring(value)) end

AudioEngine:set_backend("None (Dummy)", "", "")
AudioEngine:set_device_name("Sine Wave")
AudioEngine:set_buffer_size(block_size)
local s = load_session(dir, snapshot)
if not s then obs("error", "load_session failed for " .. snapshot) return end

local track = s:route_by_name("Carrier")
if track:isnil() then obs("error", "no track Carrier") return end
local proc = track:nth_plugin(0)
if proc:isnil() then obs("error", "no plug-in on the track") return end
obs("plugin", proc:display_name())

ARDOUR.LuaAPI.usleep(math.floor(1000000 * slack))
for i = 0, 7 do
  local control = proc:to_automatable():automation_control(
    Evoral.Parameter(ARDOUR.AutomationType.PluginAutomation, 0, i), false)
  obs("reloaded." .. i, string.format("%.9g", control:get_value()))
end
local cmd = string.format("'%s' --wait-ms %d 2>&1", linkread, math.floor(300 * slack))
local f = assert(io.popen(cmd))
for line in f:lines() do obs("region.reloaded", line) end
f:close()
close_session()
obs("done", 1)
