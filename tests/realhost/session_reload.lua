-- ardour7-lua script: loads a saved session snapshot, lets it run and prints
-- the plug-in's values and the region as "@@ key value" for realhost.py.
--
-- Environment: REALHOST_SESSION_DIR, REALHOST_SNAPSHOT, REALHOST_LINKREAD,
-- REALHOST_BLOCK_SIZE, REALHOST_SLACK (factor for every wait).
-- Shared helpers and environment: REALHOST_LUA_COMMON (session_common.lua).

dofile(assert(os.getenv("REALHOST_LUA_COMMON")))
local snapshot = assert(os.getenv("REALHOST_SNAPSHOT"))

start_dummy_engine()
local s = load_session(dir, snapshot)
if not s then obs("error", "load_session failed for " .. snapshot) return end

local track = s:route_by_name("Carrier")
if track:isnil() then obs("error", "no track Carrier") return end
local proc = track:nth_plugin(0)
if proc:isnil() then obs("error", "no plug-in on the track") return end
obs("plugin", proc:display_name())

seconds(1)
for i = 0, 7 do
  local control = proc:to_automatable():automation_control(
    Evoral.Parameter(ARDOUR.AutomationType.PluginAutomation, 0, i), false)
  obs("reloaded." .. i, string.format("%.9g", control:get_value()))
end
read_region("region.reloaded", 300)
close_session()
obs("done", 1)
