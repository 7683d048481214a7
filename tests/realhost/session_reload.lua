-- ardour7-lua script: loads a saved session snapshot, lets it run and prints
-- the plug-in's values and the region as "@@ key value" for realhost.py.
--
-- Environment: REALHOST_SESSION_DIR, REALHOST_SNAPSHOT, REALHOST_LINKREAD,
-- REALHOST_BLOCK_SIZE, REALHOST_SLACK (factor for every wait).
-- Shared helpers and environment: REALHOST_LUA_COMMON (session_common.lua).

dofile(assert(os.getenv("REALHOST_LUA_COMMON")))
local snapshot = assert(os.getenv("REALHOST_SNAPSHOT"))

local s, proc = load_plugin_session(snapshot)
if not s then return end
obs("plugin", proc:display_name())

seconds(1)
report_values("reloaded", function(i) return plugin_control(proc, i):get_value() end)
read_region("region.reloaded", 300)
close_session()
obs("done", 1)
