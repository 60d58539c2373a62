# Configuration of the VST3 deliverable: the framework's VST3 wrapper around the shared code.
include(${CMAKE_CURRENT_LIST_DIR}/Vst3RunLoopMend.cmake)

juce_add_plugin(Torvel
    PRODUCT_NAME             "${TORVEL_PRODUCT_NAME}"
    COMPANY_NAME             "${TORVEL_COMPANY_NAME}"
    COMPANY_WEBSITE          "${TORVEL_COMPANY_WEBSITE}"
    COMPANY_EMAIL            "${TORVEL_COMPANY_EMAIL}"
    BUNDLE_ID                "${TORVEL_BUNDLE_ID}"
    PLUGIN_MANUFACTURER_CODE ${TORVEL_MANUFACTURER_CODE}
    PLUGIN_CODE              ${TORVEL_PLUGIN_CODE}
    VERSION                  "${TORVEL_VERSION}"
    FORMATS                  VST3
    VST3_CATEGORIES          ${TORVEL_VST3_CATEGORIES}
    IS_SYNTH                 FALSE
    NEEDS_MIDI_INPUT         FALSE
    NEEDS_MIDI_OUTPUT        FALSE
    IS_MIDI_EFFECT           FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS TRUE
    COPY_PLUGIN_AFTER_BUILD  FALSE)
