# Identity of the plug-in, shared by both deliverables.
set(TORVEL_PRODUCT_NAME      "Torvel")
set(TORVEL_COMPANY_NAME      "Ostrel")
set(TORVEL_MANUFACTURER_CODE "OSTR")
set(TORVEL_PLUGIN_CODE       "TRV2")
set(TORVEL_VERSION           "1.5.0")
set(TORVEL_BUNDLE_ID         "com.Ostrel.Torvel")
set(TORVEL_VST3_CATEGORIES   Fx Distortion Dynamics Mastering)
set(TORVEL_COMPANY_WEBSITE   "https://www.ostrel-audio.example")
set(TORVEL_COMPANY_EMAIL     "support@ostrel-audio.example")
# The maker's pages that the editor's help panel opens.
set(TORVEL_MANUAL_URL        "https://www.ostrel-audio.example/manuals")
set(TORVEL_WEBSITE_URL       "https://www.ostrel-audio.example")
