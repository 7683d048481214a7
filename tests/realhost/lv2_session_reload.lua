-- ardour7-lua script: loads the saved LV2 session, lets it run and prints the
-- plug-in's ports and the region as "@@ key value" for lv2.py.
--
-- Environment: REALHOST_SESSION_DIR, REALHOST_LINKREAD, REALHOST_BLOCK_SIZE,
-- REALHOST_SLACK (factor for every wait).
-- Shared helpers and environment: REALHOST_LUA_COMMON (session_common.lua).

dofile(assert(os.getenv("REALHOST_LUA_COMMON")))

start_dummy_engine()
local s = load_session(dir, "lv2")
if not s then obs("error", "load_session failed") return end

local track = s:route_by_name("Carrier")
if track:isnil() then obs("error", "no track Carrier") return end
local proc = track:nth_plugin(0)
if proc:isnil() then obs("error", "no plug-in on the track") return end
local plugin = proc:to_insert():plugin(0)
obs("name", plugin:name())

seconds(1)
-- The n-th control port, as Ardour counts them: 0 to 4 the five controls.
for n = 0, 7 do
  obs("reloaded." .. n, string.format("%.9g", ARDOUR.LuaAPI.get_processor_param(proc, n, true)))
end
read_region("region.reloaded", 300)
close_session()
obs("done", 1)
