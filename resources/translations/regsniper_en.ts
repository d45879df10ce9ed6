<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>CoreTexts</name>
    <message>
        <source>选择错误接口</source>
        <translation>Wrong interface selected</translation>
    </message>
    <message>
        <source>接口已经存在</source>
        <translation>The interface already exists</translation>
    </message>
    <message>
        <source>返回值为空</source>
        <translation>The success text is empty</translation>
    </message>
    <message>
        <source>抢注成功</source>
        <translation>Domain caught!</translation>
    </message>
    <message>
        <source>接口加载失败</source>
        <translation>Could not load the interfaces</translation>
    </message>
    <message>
        <source>获取失败</source>
        <translation>Download failed</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>没有接口</source>
        <translation>No interfaces</translation>
    </message>
    <message>
        <source>需要清空默认说明文字</source>
        <translation>Clear the prompt text first</translation>
    </message>
    <message>
        <source>读取版本信息失败</source>
        <translation>Could not read the version information</translation>
    </message>
    <message>
        <source>版本错误</source>
        <translation>Bad version</translation>
    </message>
    <message>
        <source>自动更新程序启动失败，请切换到安装目录下点击Update.exe手动更新</source>
        <translation>The updater could not be started; run Update.exe in the program folder by hand</translation>
    </message>
    <message>
        <source>无法提供错误信息。</source>
        <translation>No error information available.</translation>
    </message>
    <message>
        <source>当前上网方式:网络未连接</source>
        <translation>Connection: not connected</translation>
    </message>
    <message>
        <source>当前上网方式:拨号上网</source>
        <translation>Connection: dial-up</translation>
    </message>
    <message>
        <source>当前上网方式:通过局域网上网</source>
        <translation>Connection: local network</translation>
    </message>
    <message>
        <source>当前上网方式:使用代理服务器上网</source>
        <translation>Connection: proxy server</translation>
    </message>
    <message>
        <source>当前上网方式:未知网络类型</source>
        <translation>Connection: unknown type</translation>
    </message>
    <message>
        <source>可注册</source>
        <translation>Available</translation>
    </message>
    <message>
        <source>开始</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>开 始 定 时</source>
        <translation>Arm schedule</translation>
    </message>
    <message>
        <source>停 止 定 时</source>
        <translation>Disarm schedule</translation>
    </message>
    <message>
        <source>任务一未指定注册域名</source>
        <translation>Task 1 has no domain</translation>
    </message>
    <message>
        <source>任务二未指定注册域名</source>
        <translation>Task 2 has no domain</translation>
    </message>
    <message>
        <source>任务一没有启用的接口</source>
        <translation>Task 1 has no enabled interface</translation>
    </message>
    <message>
        <source>任务二没有启用的接口</source>
        <translation>Task 2 has no enabled interface</translation>
    </message>
    <message>
        <source>任务1退出</source>
        <translation>Task 1 ended</translation>
    </message>
    <message>
        <source>任务2退出</source>
        <translation>Task 2 ended</translation>
    </message>
    <message>
        <source>域名%1已经存在在注册列表中</source>
        <translation>%1 is already in the registration list</translation>
    </message>
    <message>
        <source>接口保存失败: %1</source>
        <translation>Could not save the interfaces: %1</translation>
    </message>
    <message>
        <source>%1/分钟</source>
        <translation>%1/min</translation>
    </message>
    <message>
        <source>任务一无法启动线程</source>
        <translation>Task 1 could not start its thread</translation>
    </message>
    <message>
        <source>任务二无法启动线程</source>
        <translation>Task 2 could not start its thread</translation>
    </message>
    <message>
        <source>批量注册无法启动线程</source>
        <translation>The batch could not start its thread</translation>
    </message>
    <message>
        <source>定时启动无法启动线程</source>
        <translation>The scheduled start could not start its thread</translation>
    </message>
    <message>
        <source>02-29 不存在：该年不是闰年</source>
        <translation>02-29 does not exist: not a leap year</translation>
    </message>
    <message>
        <source>域名%1格式不正确</source>
        <translation>&quot;%1&quot; is not a domain name</translation>
    </message>
    <message>
        <source>定时超过 7 天：%1</source>
        <translation>More than 7 days ahead: %1</translation>
    </message>
    <message>
        <source>历史记录无法打开，本次运行不记录历史：%1</source>
        <translation>The history cannot be opened; this run is not recorded: %1</translation>
    </message>
</context>
<context>
    <name>GuiMessageSink</name>
    <message>
        <source>此消息共出现 %1 次</source>
        <translation>This message came %1 times</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>任务%1：%2</source>
        <translation>Task %1: %2</translation>
    </message>
</context>
<context>
    <name>YesNoQuestion</name>
    <message>
        <source>是</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>否</source>
        <translation>No</translation>
    </message>
</context>
<context>
    <name>regsniper::AlertSettingsGroup</name>
    <message>
        <source>桌面通知</source>
        <translation>Desktop notification</translation>
    </message>
    <message>
        <source>通用 Webhook</source>
        <translation>Webhook</translation>
    </message>
    <message>
        <source>地址</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>钉钉机器人</source>
        <translation>DingTalk robot</translation>
    </message>
    <message>
        <source>Webhook 地址</source>
        <translation>Webhook address</translation>
    </message>
    <message>
        <source>加签密钥（可空）</source>
        <translation>Signing secret (optional)</translation>
    </message>
    <message>
        <source>企业微信机器人</source>
        <translation>WeCom robot</translation>
    </message>
    <message>
        <source>飞书机器人</source>
        <translation>Feishu/Lark bot</translation>
    </message>
    <message>
        <source>签名密钥（可空）</source>
        <translation>Signing secret (optional)</translation>
    </message>
    <message>
        <source>API 地址</source>
        <translation>API address</translation>
    </message>
    <message>
        <source>%1：失败（%2 次）：%3</source>
        <translation>%1: failed (%2 tries): %3</translation>
    </message>
    <message>
        <source>%1：已送达（托盘消息；通知服务：%2）</source>
        <translation>%1: delivered (as a tray message; notification service: %2)</translation>
    </message>
    <message>
        <source>%1：已送达</source>
        <translation>%1: delivered</translation>
    </message>
    <message>
        <source>提醒设置</source>
        <translation>Alerts</translation>
    </message>
    <message>
        <source>未成功结束也提醒</source>
        <translation>Also when a run ends without success</translation>
    </message>
    <message>
        <source>历史保留天数（0 为永久）</source>
        <translation>Days to keep the history (0: for ever)</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>发送测试</source>
        <translation>Send a test</translation>
    </message>
    <message>
        <source>%1：发送中…</source>
        <translation>%1: sending…</translation>
    </message>
    <message>
        <source>没有启用的提醒目标</source>
        <translation>No alert target is enabled</translation>
    </message>
</context>
<context>
    <name>regsniper::CAboutDlg</name>
    <message>
        <source>关于 </source>
        <translation>About </translation>
    </message>
    <message>
        <source>，1.0 版</source>
        <translation>, version 1.0</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>regsniper::CDIALOG_UPDATE</name>
    <message>
        <source>现在更新</source>
        <translation>Update now</translation>
    </message>
    <message>
        <source>取消更新</source>
        <translation>Cancel update</translation>
    </message>
    <message>
        <source>注意:更新之前做好数据保存工作</source>
        <translation>Note: save your data before updating</translation>
    </message>
</context>
<context>
    <name>regsniper::CDialig_news</name>
    <message>
        <source>公告栏</source>
        <translation>Notices</translation>
    </message>
</context>
<context>
    <name>regsniper::CDialogRegInfoShow</name>
    <message>
        <source>最近信息</source>
        <translation>Recent log</translation>
    </message>
</context>
<context>
    <name>regsniper::CDialog_Soft_Set</name>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>连接名</source>
        <translation>Connection</translation>
    </message>
    <message>
        <source>用户名</source>
        <translation>User name</translation>
    </message>
    <message>
        <source>密码</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>断开前等待</source>
        <translation>Wait before hang-up</translation>
    </message>
    <message>
        <source>断开等待</source>
        <translation>Hang-up wait</translation>
    </message>
    <message>
        <source>连接后等待</source>
        <translation>Wait after connect</translation>
    </message>
</context>
<context>
    <name>regsniper::CHtmlCtrl2</name>
    <message>
        <source>&lt;h3&gt;无法显示此页&lt;/h3&gt;&lt;p&gt;%1&lt;/p&gt;&lt;p&gt;%2&lt;/p&gt;</source>
        <translation>&lt;h3&gt;This page cannot be shown&lt;/h3&gt;&lt;p&gt;%1&lt;/p&gt;&lt;p&gt;%2&lt;/p&gt;</translation>
    </message>
</context>
<context>
    <name>regsniper::CInterFaceSet</name>
    <message>
        <source>增加新接口</source>
        <translation>Add a new interface</translation>
    </message>
    <message>
        <source>ApiKey</source>
        <translation>ApiKey</translation>
    </message>
    <message>
        <source>ApiName</source>
        <translation>ApiName</translation>
    </message>
    <message>
        <source>ClientIP</source>
        <translation>ClientIP</translation>
    </message>
    <message>
        <source>AccountUserName</source>
        <translation>AccountUserName</translation>
    </message>
    <message>
        <source>姓氏(FirstName)</source>
        <translation>First name</translation>
    </message>
    <message>
        <source>名字(LastName)</source>
        <translation>Last name</translation>
    </message>
    <message>
        <source>国家(Country)</source>
        <translation>Country</translation>
    </message>
    <message>
        <source>省份(State/Province)</source>
        <translation>State/Province</translation>
    </message>
    <message>
        <source>城市(City)</source>
        <translation>City</translation>
    </message>
    <message>
        <source>地址(Address)</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>机构(Organization)</source>
        <translation>Organization</translation>
    </message>
    <message>
        <source>邮编(PostalCode)</source>
        <translation>Postal code</translation>
    </message>
    <message>
        <source>邮箱(Email)</source>
        <translation>Email</translation>
    </message>
    <message>
        <source>电话(PhoneNum)</source>
        <translation>Phone</translation>
    </message>
    <message>
        <source>注册年限(RegYear)</source>
        <translation>Years</translation>
    </message>
    <message>
        <source>接口设置</source>
        <translation>Interfaces</translation>
    </message>
    <message>
        <source>当前接口选择</source>
        <translation>Interface</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>添加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>测试</source>
        <translation>Test</translation>
    </message>
    <message>
        <source>通用设置模式</source>
        <translation>Request template</translation>
    </message>
    <message>
        <source>接口名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>网址设置</source>
        <translation>URL</translation>
    </message>
    <message>
        <source>域名(Domain)</source>
        <translation>Domain</translation>
    </message>
    <message>
        <source>Post数据</source>
        <translation>POST data</translation>
    </message>
    <message>
        <source>返回成功值</source>
        <translation>Success text</translation>
    </message>
    <message>
        <source>返回失败值</source>
        <translation>Failure text</translation>
    </message>
    <message>
        <source>例如：http://api.example.com/reg.php?key=123456&amp;url=xxx.com&amp;id=1 请把url=xxx.com换成url=$DOMAIN$即可
返回（成功）值：提交注册服务器返回特征值
返回（失败）值：服务器返回如：注册失败</source>
        <translation>Example: http://api.example.com/reg.php?key=123456&amp;url=xxx.com&amp;id=1 becomes url=$DOMAIN$ in place of url=xxx.com
Success text: a text the registrar&apos;s reply carries when the registration succeeded
Failure text: a text the reply carries when it failed, e.g. &quot;registration failed&quot;</translation>
    </message>
    <message>
        <source>注册信息</source>
        <translation>Registrant and account</translation>
    </message>
    <message>
        <source>注册请求里没有城市的占位符，城市只作记录</source>
        <translation>The registration request has no placeholder for the city: it is kept as a note only</translation>
    </message>
    <message>
        <source>接口设置已修改，是否保存？</source>
        <translation>The interface has unsaved changes. Save them?</translation>
    </message>
    <message>
        <source>不保存</source>
        <translation>Don&apos;t save</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确定删除接口“%1”吗？</source>
        <translation>Delete the interface &quot;%1&quot;?</translation>
    </message>
    <message>
        <source>结果：成功（回复中有返回成功值）</source>
        <translation>Result: success (the reply carries the success text)</translation>
    </message>
    <message>
        <source>结果：失败（回复中有返回失败值“%1”）</source>
        <translation>Result: failure (the reply carries the failure text &quot;%1&quot;)</translation>
    </message>
    <message>
        <source>结果：未知（回复中既没有返回成功值，也没有返回失败值）</source>
        <translation>Result: unknown (the reply carries neither the success text nor the failure text)</translation>
    </message>
    <message>
        <source>用哪个域名试注册一次？</source>
        <translation>Which domain should one registration attempt be made for?</translation>
    </message>
    <message>
        <source>服务器回复：</source>
        <translation>The server replied:</translation>
    </message>
    <message>
        <source>结果：未知（没有得到回复：%1）</source>
        <translation>Result: unknown (no reply: %1)</translation>
    </message>
    <message>
        <source>结果：处理中（回复说订单在排队）</source>
        <translation>Result: pending (the reply says the order is queued)</translation>
    </message>
    <message>
        <source>测试请求</source>
        <translation>Preview request</translation>
    </message>
    <message>
        <source>高级设置</source>
        <translation>Advanced</translation>
    </message>
    <message>
        <source>从模板新建</source>
        <translation>From preset</translation>
    </message>
    <message>
        <source>接口设置有误：%1</source>
        <translation>The interface settings are wrong: %1</translation>
    </message>
    <message>
        <source>选择接口模板：</source>
        <translation>Choose a preset:</translation>
    </message>
    <message>
        <source>%1

请填写账户信息后点“添加”。
文档：%2</source>
        <translation>%1

Fill in the account fields, then click “Add”.
Documentation: %2</translation>
    </message>
</context>
<context>
    <name>regsniper::CMainDlg</name>
    <message>
        <source>程序就绪</source>
        <translation>Ready</translation>
    </message>
    <message>
        <source>官网</source>
        <translation>Website </translation>
    </message>
    <message>
        <source>联系QQ </source>
        <translation>Contact </translation>
    </message>
    <message>
        <source>网卡就绪</source>
        <translation>Network ready</translation>
    </message>
    <message>
        <source>菜单</source>
        <translation>Menu</translation>
    </message>
    <message>
        <source>关于 %1(&amp;A)...</source>
        <translation>&amp;About %1...</translation>
    </message>
    <message>
        <source>拨号设置(&amp;D)...</source>
        <translation>&amp;Dial-up settings...</translation>
    </message>
    <message>
        <source>打开工作目录(&amp;W)</source>
        <translation>Open &amp;working folder</translation>
    </message>
    <message>
        <source>检查更新(&amp;U)</source>
        <translation>Check for &amp;updates</translation>
    </message>
    <message>
        <source>帮助(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>单个抢注</source>
        <translation>Snipe</translation>
    </message>
    <message>
        <source>批量注册</source>
        <translation>Batch</translation>
    </message>
    <message>
        <source>接口设置</source>
        <translation>Interfaces</translation>
    </message>
    <message>
        <source>视频教程</source>
        <translation>Tutorials</translation>
    </message>
    <message>
        <source>更换皮肤</source>
        <translation>Skin</translation>
    </message>
    <message>
        <source>已是最新版本</source>
        <translation>This is the newest version.</translation>
    </message>
    <message>
        <source>任务正在运行，确定退出吗？</source>
        <translation>A task is running. Quit anyway?</translation>
    </message>
    <message>
        <source>任务正在运行。要在托盘中继续运行，还是退出程序？</source>
        <translation>A task is running. Keep it running in the tray, or quit the program?</translation>
    </message>
    <message>
        <source>在托盘中继续运行</source>
        <translation>Keep running in the tray</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>程序在托盘中继续运行</source>
        <translation>The program keeps running in the tray</translation>
    </message>
    <message>
        <source>历史记录</source>
        <translation>History</translation>
    </message>
    <message>
        <source>监视列表</source>
        <translation>Watch list</translation>
    </message>
</context>
<context>
    <name>regsniper::CRegAllDomain</name>
    <message>
        <source>输入域名：
1、拖入Varnolt软件导出结果
文件“.xml”地址
2、复制粘贴域名列表
3、拖入txt文件</source>
        <translation>Enter domains:
1. drop a Varnolt export
(its .xml file) here
2. paste a list of domains
3. drop a .txt file</translation>
    </message>
    <message>
        <source>全部</source>
        <translation>All</translation>
    </message>
    <message>
        <source>收录大于</source>
        <translation>Indexed &gt;</translation>
    </message>
    <message>
        <source>反链大于</source>
        <translation>Backlinks &gt;</translation>
    </message>
    <message>
        <source>权重大于</source>
        <translation>Weight &gt;</translation>
    </message>
    <message>
        <source>PR大于</source>
        <translation>PR &gt;</translation>
    </message>
    <message>
        <source>有备案</source>
        <translation>ICP filed</translation>
    </message>
    <message>
        <source>可注册</source>
        <translation>Available</translation>
    </message>
    <message>
        <source>今天</source>
        <translation>Today</translation>
    </message>
    <message>
        <source>明天</source>
        <translation>Tomorrow</translation>
    </message>
    <message>
        <source>后天</source>
        <translation>In two days</translation>
    </message>
    <message>
        <source>昨天</source>
        <translation>Yesterday</translation>
    </message>
    <message>
        <source>其它</source>
        <translation>Other</translation>
    </message>
    <message>
        <source>开始注册</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>长度</source>
        <translation>Length</translation>
    </message>
    <message>
        <source>位  到</source>
        <translation>to</translation>
    </message>
    <message>
        <source>位 </source>
        <translation>chars</translation>
    </message>
    <message>
        <source>筛选</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>重要信息筛选</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>导入</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>正在导入…</source>
        <translation>Importing…</translation>
    </message>
    <message>
        <source>选择文件或者复制导入</source>
        <translation>Drop a file or paste a list</translation>
    </message>
    <message>
        <source>自动导入     </source>
        <translation>Daily list</translation>
    </message>
    <message>
        <source>获取</source>
        <translation>Fetch</translation>
    </message>
    <message>
        <source>检查注册状态</source>
        <translation>Check availability</translation>
    </message>
    <message>
        <source>取消检查</source>
        <translation>Cancel check</translation>
    </message>
    <message>
        <source>        批量待注册域名列表       </source>
        <translation>Domains to register</translation>
    </message>
    <message>
        <source>        所有域名信息列表       </source>
        <translation>All domains</translation>
    </message>
    <message>
        <source>添加注册</source>
        <translation>Add to register</translation>
    </message>
    <message>
        <source>添至注册列表&gt;&gt;</source>
        <translation>Add to the register list &gt;&gt;</translation>
    </message>
    <message>
        <source>全部添加</source>
        <translation>Add all</translation>
    </message>
    <message>
        <source>删除选择域名&lt;&lt;</source>
        <translation>Delete selected &lt;&lt;</translation>
    </message>
    <message>
        <source>清空域名列表&lt;&lt;</source>
        <translation>Clear the list &lt;&lt;</translation>
    </message>
    <message>
        <source>域名批量查询</source>
        <translation>Batch registration</translation>
    </message>
    <message>
        <source>删除当前域名</source>
        <translation>Remove selected</translation>
    </message>
    <message>
        <source>清空域名列表</source>
        <translation>Clear the list</translation>
    </message>
    <message>
        <source>开始批量注册</source>
        <translation>Start the batch</translation>
    </message>
    <message>
        <source>暂停批量查询</source>
        <translation>Pause the batch</translation>
    </message>
    <message>
        <source>停止批量查询</source>
        <translation>Stop the batch</translation>
    </message>
    <message>
        <source>注册接口设置</source>
        <translation>Interface settings</translation>
    </message>
    <message>
        <source>已添加 %1 个域名，%2 个已在注册列表中或不是可注册的域名</source>
        <translation>Added %1 domains; %2 were pending already or are not registrable names</translation>
    </message>
    <message>
        <source>继续</source>
        <translation>Resume</translation>
    </message>
    <message>
        <source>第 %1/%2 轮 · 第 %3/%4 个域名</source>
        <translation>Pass %1/%2 · domain %3/%4</translation>
    </message>
</context>
<context>
    <name>regsniper::CRegOneDomain</name>
    <message>
        <source>输入抢注域名:</source>
        <translation>Domain to snipe:</translation>
    </message>
    <message>
        <source>任务1</source>
        <translation>Task 1</translation>
    </message>
    <message>
        <source>任务2</source>
        <translation>Task 2</translation>
    </message>
    <message>
        <source>提交</source>
        <translation>Submit</translation>
    </message>
    <message>
        <source>使用提示：1、家用电脑注册速度为5-40次/秒，如果小于5次/秒的速度，请更换电脑提高抢注速度。<byte value="xd"/>
2、抢注电脑的配置（主要CPU核数）+网速+抢注电脑放置位置（美国服务器最佳）X 抢注电脑的多少=抢注成功率大小<byte value="xd"/>
3、根据众多会员抢注结果的分析：一台国内家用电脑适合抢注《备案域名，权重域名、高PR域名，6数字，三拼、5杂等》类似级别的域名。<byte value="xd"/>
【如果您少于30台电脑同时抢注，请不要浪费时间去抢注4数字，4字母等类似高品质域名】<byte value="xd"/>
4、本工具适合穷人和长期域名投资者。网络上花钱抢注平台，抢注成功率虽然高，但是好域名抢注到以后，是出价高的人获得，域名的最终利润属于抢注平台<byte value="xd"/>
【本工具秒杀：手动抢注，网页刷新提交抢注】【定时抢注：免去熬夜之苦】【抢注成功的域名归你所有，无需在竞价购买】</source>
        <translation>Hints: 1. A home computer registers at 5-40 attempts per second; below 5 per second, use a faster computer.
2. Your chance of success = the computer&apos;s power (mainly its CPU cores) + network speed + where it stands (a server in the USA is best) × the number of computers sniping.
3. From the results of many members: one home computer in China suits names such as ICP-registered names, names with weight or a high PR, 6 digits, three pinyin syllables or 5 mixed characters.
[With fewer than 30 computers sniping at once, do not waste your time on 4 digits, 4 letters and names of that quality]
4. This tool is for the frugal and for long-term domain investors. Paid sniping services catch more, but a good name they catch goes to the highest bidder, and the profit stays with the service.
[Sniping with this tool: by hand, or submitted as fast as a page reload] [Scheduled start: no more sleepless nights] [A name you catch is yours, no auction to win]</translation>
    </message>
    <message>
        <source>%1 有结果未知或处理中的订单，可能已经买下。仍要再次下单吗？</source>
        <translation>%1 has an order whose outcome is unknown or still pending; it may already be bought. Order it again?</translation>
    </message>
</context>
<context>
    <name>regsniper::CTeachVideo</name>
    <message>
        <source>视频使用教程</source>
        <translation>Using the program</translation>
    </message>
    <message>
        <source>接口设置教程</source>
        <translation>Setting up interfaces</translation>
    </message>
    <message>
        <source>复制教程地址</source>
        <translation>Copy address</translation>
    </message>
</context>
<context>
    <name>regsniper::DesktopExit</name>
    <message>
        <source>正在等待已发出订单的结果（最多 %1 秒）……</source>
        <translation>Waiting for the outcome of the orders already sent (at most %1 s)…</translation>
    </message>
</context>
<context>
    <name>regsniper::DurationText</name>
    <message>
        <source>%1 秒</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>%1天 %2</source>
        <translation>%1 d %2</translation>
    </message>
</context>
<context>
    <name>regsniper::HistoryChart</name>
    <message>
        <source>成功</source>
        <translation>Success</translation>
    </message>
    <message>
        <source>失败</source>
        <translation>Failure</translation>
    </message>
    <message>
        <source>未知</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>进行中</source>
        <translation>In progress</translation>
    </message>
    <message>
        <source>时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>次数</source>
        <translation>Tries</translation>
    </message>
    <message>
        <source>首字节(毫秒)</source>
        <translation>First byte (ms)</translation>
    </message>
    <message>
        <source>首字节</source>
        <translation>First byte</translation>
    </message>
    <message>
        <source>处理中</source>
        <translation>Queued</translation>
    </message>
    <message>
        <source>结果不明</source>
        <translation>Ambiguous</translation>
    </message>
    <message>
        <source>未发送</source>
        <translation>Not sent</translation>
    </message>
</context>
<context>
    <name>regsniper::HistoryModel</name>
    <message>
        <source>时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>域名</source>
        <translation>Domain</translation>
    </message>
    <message>
        <source>接口</source>
        <translation>Interface</translation>
    </message>
    <message>
        <source>次数</source>
        <translation>Tries</translation>
    </message>
    <message>
        <source>结果</source>
        <translation>Verdict</translation>
    </message>
    <message>
        <source>状态码</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>首字节(毫秒)</source>
        <translation>First byte (ms)</translation>
    </message>
    <message>
        <source>总耗时(毫秒)</source>
        <translation>Total (ms)</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>成功</source>
        <translation>Success</translation>
    </message>
    <message>
        <source>失败</source>
        <translation>Failure</translation>
    </message>
    <message>
        <source>进行中</source>
        <translation>In progress</translation>
    </message>
    <message>
        <source>未知</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>处理中</source>
        <translation>Queued</translation>
    </message>
    <message>
        <source>结果不明</source>
        <translation>Ambiguous</translation>
    </message>
    <message>
        <source>未发送</source>
        <translation>Not sent</translation>
    </message>
</context>
<context>
    <name>regsniper::HistoryPage</name>
    <message>
        <source>全部结果</source>
        <translation>All verdicts</translation>
    </message>
    <message>
        <source>成功</source>
        <translation>Success</translation>
    </message>
    <message>
        <source>失败</source>
        <translation>Failure</translation>
    </message>
    <message>
        <source>未知</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>从</source>
        <translation>From</translation>
    </message>
    <message>
        <source>域名</source>
        <translation>Domain</translation>
    </message>
    <message>
        <source>接口</source>
        <translation>Interface</translation>
    </message>
    <message>
        <source>查询</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>导出CSV</source>
        <translation>Export CSV</translation>
    </message>
    <message>
        <source>记录</source>
        <translation>Records</translation>
    </message>
    <message>
        <source>所选记录的任务</source>
        <translation>Run of the selected record</translation>
    </message>
    <message>
        <source>所选记录的当天</source>
        <translation>Day of the selected record</translation>
    </message>
    <message>
        <source>图表</source>
        <translation>Chart</translation>
    </message>
    <message>
        <source>提醒设置</source>
        <translation>Alerts</translation>
    </message>
    <message>
        <source>共 %1 条</source>
        <translation>%1 records</translation>
    </message>
    <message>
        <source>任务 %1</source>
        <translation>Run %1</translation>
    </message>
    <message>
        <source>导出失败：%1</source>
        <translation>Export failed: %1</translation>
    </message>
    <message>
        <source>处理中</source>
        <translation>Queued</translation>
    </message>
    <message>
        <source>结果不明</source>
        <translation>Ambiguous</translation>
    </message>
    <message>
        <source>未发送</source>
        <translation>Not sent</translation>
    </message>
    <message>
        <source>进行中</source>
        <translation>In progress</translation>
    </message>
    <message>
        <source>未明订单</source>
        <translation>Unclear orders</translation>
    </message>
</context>
<context>
    <name>regsniper::LanguageMenu</name>
    <message>
        <source>语言(&amp;L)</source>
        <translation>&amp;Language</translation>
    </message>
    <message>
        <source>界面语言将在程序重新启动后改变。</source>
        <translation>Interface language changes when the program is restarted.</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>regsniper::ListColumns</name>
    <message>
        <source>域名</source>
        <translation>Domain</translation>
    </message>
    <message>
        <source>收录</source>
        <translation>Indexed</translation>
    </message>
    <message>
        <source>反链</source>
        <translation>Backlinks</translation>
    </message>
    <message>
        <source>权重</source>
        <translation>Weight</translation>
    </message>
    <message>
        <source>备案</source>
        <translation>ICP</translation>
    </message>
    <message>
        <source>年龄</source>
        <translation>Age</translation>
    </message>
    <message>
        <source>注册状态</source>
        <translation>Availability</translation>
    </message>
    <message>
        <source>次数</source>
        <translation>Tries</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>State</translation>
    </message>
</context>
<context>
    <name>regsniper::PendingDomainsModel</name>
    <message>
        <source>成功 %1 · 失败 %2 · 未知 %3 · 未开始 %4</source>
        <translation>Success %1 · Failure %2 · Unknown %3 · Not started %4</translation>
    </message>
</context>
<context>
    <name>regsniper::RequestOptionsPanel</name>
    <message>
        <source>不限</source>
        <translation>no limit</translation>
    </message>
    <message>
        <source>请求头（每行一个“名称: 值”，同名的固定请求头被替换）</source>
        <translation>Header lines (one “Name: value” per line; they replace the fixed header of that name)</translation>
    </message>
    <message>
        <source>例如 Authorization: Bearer $APIKEY$；占位符和函数（如 ${md5:…}）都会展开</source>
        <translation>For example Authorization: Bearer $APIKEY$; placeholders and functions (such as ${md5:…}) are expanded</translation>
    </message>
    <message>
        <source>表单</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>自定义</source>
        <translation>Own</translation>
    </message>
    <message>
        <source>请求体类型</source>
        <translation>Body type</translation>
    </message>
    <message>
        <source>字段值自动URL编码</source>
        <translation>URL-encode field values</translation>
    </message>
    <message>
        <source>参数编码</source>
        <translation>Encoding</translation>
    </message>
    <message>
        <source>包含文字</source>
        <translation>Contains text</translation>
    </message>
    <message>
        <source>正则表达式</source>
        <translation>Regular expression</translation>
    </message>
    <message>
        <source>JSON指针</source>
        <translation>JSON pointer</translation>
    </message>
    <message>
        <source>HTTP状态码</source>
        <translation>HTTP status</translation>
    </message>
    <message>
        <source>包含文字：回复中有这段文字
正则表达式：回复中有匹配的部分
JSON指针：/status=SUCCESS（只写 /status 则该项存在即可）
HTTP状态码：200,201 或 200-299</source>
        <translation>Contains text: the reply contains this text
Regular expression: a part of the reply matches
JSON pointer: /status=SUCCESS (/status alone: the value exists)
HTTP status: 200,201 or 200-299</translation>
    </message>
    <message>
        <source>返回成功值规则</source>
        <translation>Success rule</translation>
    </message>
    <message>
        <source>返回失败值规则</source>
        <translation>Failure rule</translation>
    </message>
    <message>
        <source>订单排队中的回复，留空则不用</source>
        <translation>a reply saying the order is queued; empty: none</translation>
    </message>
    <message>
        <source>处理中规则</source>
        <translation>Pending rule</translation>
    </message>
    <message>
        <source>非2xx回复也交给规则判断</source>
        <translation>Judge non-2xx replies by the rules too</translation>
    </message>
    <message>
        <source> 次/秒</source>
        <translation> per second</translation>
    </message>
    <message>
        <source> 次/分钟</source>
        <translation> per minute</translation>
    </message>
    <message>
        <source>频率上限</source>
        <translation>Rate limit</translation>
    </message>
    <message>
        <source> 次</source>
        <translation> in a row</translation>
    </message>
    <message>
        <source>从不</source>
        <translation>never</translation>
    </message>
    <message>
        <source>连续这么多次 HTTP 401/403 后本次运行不再使用该接口</source>
        <translation>After this many HTTP 401/403 replies in a row the run stops using the interface</translation>
    </message>
    <message>
        <source>连续拒绝退出</source>
        <translation>Leave after refusals</translation>
    </message>
    <message>
        <source>预热连接</source>
        <translation>Warm connection</translation>
    </message>
    <message>
        <source>定时开抢时提前建好连接（TCP 和 TLS 握手），到点只发出请求</source>
        <translation>For a scheduled moment the connection (TCP and TLS handshakes) is made ahead; at the moment only the request goes out</translation>
    </message>
    <message>
        <source>每单价格，如 8.99（计入预算）</source>
        <translation>Price per order, e.g. 8.99 (counts against the budget)</translation>
    </message>
    <message>
        <source>注册商名称（查明结果未知的订单时比对）</source>
        <translation>Registrar name (compared when resolving unclear orders)</translation>
    </message>
    <message>
        <source>价格与注册商</source>
        <translation>Price and registrar</translation>
    </message>
</context>
<context>
    <name>regsniper::RequestPreviewDialog</name>
    <message>
        <source>测试请求</source>
        <translation>Preview request</translation>
    </message>
    <message>
        <source>注册 %1 时将发送的请求（未发送，密钥已隐藏）：</source>
        <translation>The request that registering %1 would send (not sent, secrets masked):</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>regsniper::ScheduleGroup</name>
    <message>
        <source>定时抢注</source>
        <translation>Scheduled start</translation>
    </message>
    <message>
        <source>开始时间</source>
        <translation>Start at</translation>
    </message>
    <message>
        <source>月</source>
        <translation>mo</translation>
    </message>
    <message>
        <source>日</source>
        <translation>d</translation>
    </message>
    <message>
        <source>时</source>
        <translation>h</translation>
    </message>
    <message>
        <source>分</source>
        <translation>min</translation>
    </message>
    <message>
        <source>秒</source>
        <translation>s</translation>
    </message>
    <message>
        <source>提前(毫秒)</source>
        <translation>Lead (ms)</translation>
    </message>
    <message>
        <source>时钟偏差 %1 ms</source>
        <translation>clock offset %1 ms</translation>
    </message>
    <message>
        <source>已阻止系统休眠</source>
        <translation>the machine is kept awake</translation>
    </message>
    <message>
        <source>无法阻止系统休眠: 计算机可能在定时前休眠</source>
        <translation>cannot keep the machine awake: it may suspend before the moment</translation>
    </message>
    <message>
        <source>开始时间 %1 已经过去 %2（本地时间，现在是 %3）。
仍然定时将立即开始抢注，确定吗？</source>
        <translation>The start time %1 passed %2 ago (local time; it is now %3).
Arming now starts sniping at once. Go ahead?</translation>
    </message>
    <message>
        <source>开始时间为本地时间 (%1)</source>
        <translation>Start time is local time (%1)</translation>
    </message>
    <message>
        <source>已定时: %1 本地时间 (还有 %2)</source>
        <translation>Armed: %1 local time (%2 to go)</translation>
    </message>
    <message>
        <source>已定时: %1 本地时间 (已到时)</source>
        <translation>Armed: %1 local time (due)</translation>
    </message>
</context>
<context>
    <name>regsniper::SnipeTaskGroup</name>
    <message>
        <source>任务%1</source>
        <translation>Task %1</translation>
    </message>
    <message>
        <source>域名:</source>
        <translation>Domain:</translation>
    </message>
    <message>
        <source>状态:</source>
        <translation>State:</translation>
    </message>
    <message>
        <source>抢注接口数:</source>
        <translation>Interfaces:</translation>
    </message>
    <message>
        <source>抢注次数:</source>
        <translation>Attempts:</translation>
    </message>
    <message>
        <source>下次 %1</source>
        <translation>next in %1</translation>
    </message>
    <message>
        <source>注册日期:</source>
        <translation>Registered:</translation>
    </message>
    <message>
        <source>删除日期:</source>
        <translation>Expires:</translation>
    </message>
    <message>
        <source>注册商:</source>
        <translation>Registrar:</translation>
    </message>
    <message>
        <source>域名状态:</source>
        <translation>Domain status:</translation>
    </message>
    <message>
        <source>启用</source>
        <translation>Enabled</translation>
    </message>
    <message>
        <source>接口重载</source>
        <translation>Reload</translation>
    </message>
    <message>
        <source>刷新</source>
        <translation>Look up</translation>
    </message>
    <message>
        <source>速度</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>信
息</source>
        <translation>L
o
g</translation>
    </message>
    <message>
        <source>预计删除: %1 (估计)</source>
        <translation>Expected drop: %1 (estimate)</translation>
    </message>
    <message>
        <source>预计删除: %1 (已过)</source>
        <translation>Expected drop: %1 (passed)</translation>
    </message>
    <message>
        <source>运行中</source>
        <translation>Running</translation>
    </message>
    <message>
        <source>空闲</source>
        <translation>Idle</translation>
    </message>
    <message>
        <source>接口设置已更改：按“接口重载”让本任务使用新的接口列表</source>
        <translation>The interfaces have changed: press “Reload” for this task to use the new list</translation>
    </message>
    <message>
        <source>%1(启用)</source>
        <translation>%1 (on)</translation>
    </message>
    <message>
        <source>%1(未启用)</source>
        <translation>%1 (off)</translation>
    </message>
</context>
<context>
    <name>regsniper::TrayIcon</name>
    <message>
        <source>显示窗口</source>
        <translation>Show window</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>任务%1：运行中</source>
        <translation>Task %1: running</translation>
    </message>
    <message>
        <source>任务%1：空闲</source>
        <translation>Task %1: idle</translation>
    </message>
</context>
<context>
    <name>regsniper::UnclearOrdersModel</name>
    <message>
        <source>域名</source>
        <translation>Domain</translation>
    </message>
    <message>
        <source>接口</source>
        <translation>Interface</translation>
    </message>
    <message>
        <source>任务</source>
        <translation>Run</translation>
    </message>
    <message>
        <source>时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>State</translation>
    </message>
    <message>
        <source>处理中</source>
        <translation>Queued</translation>
    </message>
    <message>
        <source>结果不明</source>
        <translation>Ambiguous</translation>
    </message>
</context>
<context>
    <name>regsniper::UnclearOrdersPanel</name>
    <message>
        <source>未查明</source>
        <translation>not resolved</translation>
    </message>
    <message>
        <source>已抢到</source>
        <translation>won</translation>
    </message>
    <message>
        <source>已被他人注册</source>
        <translation>registered to someone else</translation>
    </message>
    <message>
        <source>仍可注册</source>
        <translation>still free</translation>
    </message>
    <message>
        <source>查询结果</source>
        <translation>Look up</translation>
    </message>
    <message>
        <source>标为已抢到</source>
        <translation>Mark won</translation>
    </message>
    <message>
        <source>标为被他人注册</source>
        <translation>Mark lost</translation>
    </message>
    <message>
        <source>标为可重新下单</source>
        <translation>Mark free to order again</translation>
    </message>
    <message>
        <source>正在查询……</source>
        <translation>Looking up…</translation>
    </message>
    <message>
        <source>%1：%2（%3）</source>
        <translation>%1: %2 (%3)</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
</context>
<context>
    <name>regsniper::WatchListModel</name>
    <message>
        <source>域名</source>
        <translation>Domain</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>State</translation>
    </message>
    <message>
        <source>预计删除</source>
        <translation>Expected drop</translation>
    </message>
    <message>
        <source>下次查询</source>
        <translation>Next look-up</translation>
    </message>
    <message>
        <source>倒计时</source>
        <translation>Countdown</translation>
    </message>
    <message>
        <source>删除窗口</source>
        <translation>Drop window</translation>
    </message>
    <message>
        <source>预算</source>
        <translation>Budget</translation>
    </message>
    <message>
        <source>原因</source>
        <translation>Reason</translation>
    </message>
    <message>
        <source>等待</source>
        <translation>Waiting</translation>
    </message>
    <message>
        <source>轮询中</source>
        <translation>Polling</translation>
    </message>
    <message>
        <source>已就绪</source>
        <translation>Armed</translation>
    </message>
    <message>
        <source>抢注中</source>
        <translation>Firing</translation>
    </message>
    <message>
        <source>已抢到</source>
        <translation>Won</translation>
    </message>
    <message>
        <source>被他人注册</source>
        <translation>Lost to another</translation>
    </message>
    <message>
        <source>结果不明</source>
        <translation>Ambiguous</translation>
    </message>
    <message>
        <source>已过期</source>
        <translation>Expired</translation>
    </message>
    <message>
        <source>已移除</source>
        <translation>Removed</translation>
    </message>
    <message>
        <source>已到</source>
        <translation>Due</translation>
    </message>
    <message>
        <source>%1天 %2</source>
        <translation>%1 d %2</translation>
    </message>
    <message>
        <source>未知</source>
        <translation>Unknown</translation>
    </message>
</context>
<context>
    <name>regsniper::WatchPage</name>
    <message>
        <source>添加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>移除所选</source>
        <translation>Remove selected</translation>
    </message>
    <message>
        <source>修改所选</source>
        <translation>Edit selected</translation>
    </message>
    <message>
        <source>一个域名，或粘贴一列域名（每行一个）</source>
        <translation>One domain, or paste a list (one a line)</translation>
    </message>
    <message>
        <source>删除窗口，如 19:00-20:00@+08:00</source>
        <translation>Drop window, e.g. 19:00-20:00@+08:00</translation>
    </message>
    <message>
        <source>预算（可不填）</source>
        <translation>Budget (optional)</translation>
    </message>
    <message>
        <source>监视未运行：列表中有要监视的域名时，本程序自动开始监视。</source>
        <translation>Not watching: the program starts watching once the list has a name to watch.</translation>
    </message>
    <message>
        <source>本程序正在监视这些域名，关闭程序时停止。</source>
        <translation>This program watches these names until it is closed.</translation>
    </message>
    <message>
        <source>后台服务（regsniper-cli watch run）正在监视此工作目录，这里只显示它的状态，不能修改。</source>
        <translation>A service (regsniper-cli watch run) watches this working directory: its state is shown here read-only.</translation>
    </message>
    <message>
        <source>监视无法启动：%1</source>
        <translation>The watcher cannot start: %1</translation>
    </message>
    <message>
        <source>删除窗口格式不正确，应如 19:00-20:00@+08:00</source>
        <translation>The drop window is not valid; write it like 19:00-20:00@+08:00</translation>
    </message>
    <message>
        <source>预算格式不正确，应为金额，如 12.5</source>
        <translation>The budget is not valid; write an amount such as 12.5</translation>
    </message>
    <message>
        <source>添加失败：%1</source>
        <translation>Adding failed: %1</translation>
    </message>
    <message>
        <source>已添加 %1 个，已在列表中 %2 个，不是域名 %3 个</source>
        <translation>%1 added, %2 already on the list, %3 not domains</translation>
    </message>
    <message>
        <source>已移除 %1 个</source>
        <translation>%1 removed</translation>
    </message>
    <message>
        <source>已修改 %1 个的删除窗口和预算</source>
        <translation>Drop window and budget changed for %1</translation>
    </message>
</context>
<context>
    <name>regsniper::ZoneListsPanel</name>
    <message>
        <source>下载</source>
        <translation>download</translation>
    </message>
    <message>
        <source>整理</source>
        <translation>reduce</translation>
    </message>
    <message>
        <source>查询删除的域名</source>
        <translation>checking the names that left</translation>
    </message>
    <message>
        <source>从区域文件更新</source>
        <translation>Update from the zone files</translation>
    </message>
    <message>
        <source>下载今天的区域文件，找出离开区域、即将删除的域名，写入每日列表</source>
        <translation>Downloads today&apos;s zone files, finds the names that left and are about to drop, and writes them into the daily lists</translation>
    </message>
    <message>
        <source>连接 CZDS…</source>
        <translation>Connecting to CZDS…</translation>
    </message>
    <message>
        <source>每日列表已更新</source>
        <translation>The daily lists are up to date</translation>
    </message>
    <message>
        <source>区域文件更新失败</source>
        <translation>The zone files could not be updated</translation>
    </message>
</context>
</TS>
